#include "demo/axroles.h"

namespace AxRoles {

namespace {

struct Row {
    const char *name;
    std::initializer_list<quint32> atspi; // AT-SPI role numbers (AtspiRole)
    std::initializer_list<QAccessible::Role> qt;
};

const Row rows[] = {
    {"AXApplication", {75}, {QAccessible::Application}},
    {"AXWindow", {23, 16, 69}, {QAccessible::Window, QAccessible::Dialog}},
    {"AXButton", {43}, {QAccessible::Button}},
    {"AXRadioButton", {44, 37}, {QAccessible::RadioButton, QAccessible::PageTab}},
    {"AXCheckBox", {7, 62}, {QAccessible::CheckBox}},
    {"AXPopUpButton", {11}, {QAccessible::ComboBox}},
    {"AXMenuButton", {}, {QAccessible::ButtonMenu, QAccessible::ButtonDropDown}},
    {"AXTabGroup", {38}, {QAccessible::PageTabList}},
    {"AXImage", {27, 26, 13}, {QAccessible::Graphic}},
    {"AXStaticText", {29, 116}, {QAccessible::StaticText}},
    {"AXTextField", {61, 40}, {QAccessible::EditableText}},
    {"AXSlider", {51}, {QAccessible::Slider}},
    {"AXMenu", {33, 41}, {QAccessible::PopupMenu}},
    {"AXMenuBar", {34}, {QAccessible::MenuBar}},
    {"AXMenuItem", {35, 8, 45, 59}, {QAccessible::MenuItem}},
    {"AXList", {31}, {QAccessible::List}},
    {"AXGroup", {39, 20}, {QAccessible::Grouping, QAccessible::Pane, QAccessible::Client}},
    {"AXScrollArea", {49}, {}},
    {"AXScrollBar", {48}, {QAccessible::ScrollBar}},
};

} // namespace

QString fromAtSpi(quint32 role)
{
    for (const Row &row : rows)
        for (quint32 r : row.atspi)
            if (r == role)
                return QLatin1String(row.name);
    return QStringLiteral("AXUnknown");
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
