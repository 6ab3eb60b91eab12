/*
 * Builds the widgets the editors share: the accent-coloured button, a row of exclusive choices, a
 * button bar and a titled row. The building functions return a widget without a parent, so the
 * caller must place it where it gets an owner. A choice's position in the labels is also its id in
 * a button group kept under the row, which lets checkChoice() work from the widget alone. The
 * accent is read once, when a widget is built.
 */
#include "editors/editorcontrols.h"

#include "ring/brand.h"

#include <QApplication>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QWidget>

namespace EditorControls {

namespace {

bool darkAppearance()
{
    return Brand::isDark();
}

} // namespace

QPushButton *primary(const QString &title, const std::function<void()> &action)
{
    auto *button = new QPushButton(title);
    button->setDefault(true);
    const QColor accent = Brand::accent(darkAppearance());
    button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; border-radius: 5px; "
                                         "padding: 4px 14px; } QPushButton:disabled { background-color: %2; }")
                              .arg(accent.name(), accent.lighter(140).name()));
    // The action is copied into the connection, which ends with the button; an empty function is
    // skipped.
    QObject::connect(button, &QPushButton::clicked, button, [action] {
        if (action)
            action();
    });
    return button;
}

// Does nothing when the widget holds no group or the index has no button. It does not run the
// action given to choices(), as only clicks do that.
void checkChoice(QWidget *choices, int index)
{
    if (auto *group = choices->findChild<QButtonGroup *>())
        if (QAbstractButton *button = group->button(index))
            button->setChecked(true);
}

QWidget *choices(const QStringList &labels, const std::function<void(int)> &action)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The row as parent both owns the group and makes it findable with findChild().
    auto *group = new QButtonGroup(row);
    group->setExclusive(true);
    const QColor accent = Brand::accent(darkAppearance());
    for (int i = 0; i < labels.size(); ++i) {
        auto *button = new QPushButton(labels[i]);
        button->setCheckable(true);
        button->setStyleSheet(QStringLiteral("QPushButton:checked { background-color: %1; color: white; }").arg(accent.name()));
        // The explicit id is needed because Qt would otherwise assign negative ones.
        group->addButton(button, i);
        layout->addWidget(button);
    }
    // An empty list of labels has no button 0.
    if (QAbstractButton *first = group->button(0))
        first->setChecked(true);
    QObject::connect(group, &QButtonGroup::idClicked, row, [action](int id) {
        if (action)
            action(id);
    });
    return row;
}

QWidget *bar(const QList<QWidget *> &leading, const QList<QWidget *> &trailing)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(14, 10, 14, 12);
    for (QWidget *view : leading)
        layout->addWidget(view);
    // The stretch pushes the trailing widgets to the right edge.
    layout->addStretch(1);
    for (QWidget *view : trailing)
        layout->addWidget(view);
    return row;
}

QWidget *formRow(const QString &title, QWidget *control)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(title);
    // One fixed width lines up the controls of rows stacked above each other.
    label->setFixedWidth(90);
    layout->addWidget(label);
    layout->addWidget(control, 1);
    return row;
}

} // namespace EditorControls
