/*
 * Translates two numberings of accessibility roles into role names, and role names into words for
 * notes, all from one table. Each lookup walks the rows from the top and returns at the first
 * match, with a fixed fallback when none fits. Nothing here changes after start-up, so calls need
 * no order.
 */
#include "demo/axroles.h"

namespace AxRoles {

namespace {

// The lists do not own their values: these live as long as the rows because the table is
// brace-initialised in place.
struct Row {
    const char *name;
    const char *words; // what a person calls it
    std::initializer_list<quint32> atspi; // AT-SPI role numbers (AtspiRole)
    std::initializer_list<QAccessible::Role> qt;
};

// No role number stands in two rows, so row order does not matter; a number added twice would only
// reach the upper row. An empty list means that numbering never yields the name: fromQt() cannot
// return "AXScrollArea".
const Row rows[] = {
    {"AXApplication", "app", {75}, {QAccessible::Application}},
    {"AXWindow", "window", {23, 16, 69}, {QAccessible::Window, QAccessible::Dialog}},
    {"AXButton", "button", {43}, {QAccessible::Button}},
    {"AXRadioButton", "tab or option", {44, 37}, {QAccessible::RadioButton, QAccessible::PageTab}},
    {"AXCheckBox", "check box", {7, 62}, {QAccessible::CheckBox}},
    {"AXPopUpButton", "drop-down list", {11}, {QAccessible::ComboBox}},
    {"AXMenuButton", "menu button", {}, {QAccessible::ButtonMenu, QAccessible::ButtonDropDown}},
    {"AXTabGroup", "tab bar", {38}, {QAccessible::PageTabList}},
    {"AXImage", "icon", {27, 26, 13}, {QAccessible::Graphic}},
    {"AXStaticText", "label", {29, 116}, {QAccessible::StaticText}},
    {"AXTextField", "text field", {61, 40}, {QAccessible::EditableText}},
    {"AXSlider", "slider", {51}, {QAccessible::Slider}},
    {"AXMenu", "menu", {33, 41}, {QAccessible::PopupMenu}},
    {"AXMenuBar", "menu bar", {34}, {QAccessible::MenuBar}},
    {"AXMenuItem", "menu item", {35, 8, 45, 59}, {QAccessible::MenuItem}},
    {"AXList", "list", {31}, {QAccessible::List}},
    {"AXGroup", "group", {39, 20}, {QAccessible::Grouping, QAccessible::Pane, QAccessible::Client}},
    {"AXScrollArea", "scrolled area", {49}, {}},
    {"AXScrollBar", "scroll bar", {48}, {QAccessible::ScrollBar}},
};

} // namespace

// Several numbers may share a name, so the way back is not unique: 44 and 37 both give
// "AXRadioButton".
QString fromAtSpi(quint32 role)
{
    for (const Row &row : rows)
        for (quint32 r : row.atspi)
            if (r == role)
                return QLatin1String(row.name);
    return QStringLiteral("AXUnknown");
}

// The name must match exactly, case included. "AXUnknown" has no row, so it becomes "element".
QString describe(const QString &role)
{
    for (const Row &row : rows)
        if (role == QLatin1String(row.name))
            return QLatin1String(row.words);
    return QStringLiteral("element");
}

QString notFound(const QString &role, const QString &title)
{
    // An empty title drops the naming part: "AXSlider" alone gives "Accessibility: no slider".
    const QString what = QStringLiteral("Accessibility: no ") + describe(role);
    return title.isEmpty() ? what : what + QStringLiteral(" named \u201C") + title + u'\u201D';
}

QString fromQt(QAccessible::Role role)
{
    for (const Row &row : rows)
        for (QAccessible::Role r : row.qt)
            if (r == role)
                return QLatin1String(row.name);
    return QStringLiteral("AXUnknown");
}

} // namespace AxRoles
