#include "app/editmenu.h"

#include "ring/brand.h"
#include "ring/localization.h"

#include <QApplication>
#include <QMenu>
#include <QWidget>

#include <memory>

namespace EditMenu {

namespace {

std::unique_ptr<QMenu> g_main;

// Hands the command to the widget with the keyboard focus, the way the first responder gets it.
void toFocus(const char *slot)
{
    if (QWidget *focus = QApplication::focusWidget())
        QMetaObject::invokeMethod(focus, slot);
}

} // namespace

void install()
{
    g_main = std::make_unique<QMenu>();
    g_main->addAction(Brand::name());
    QMenu *edit = g_main->addMenu(L(QStringLiteral("Edit")));
    struct Row {
        const char *title;
        const char *slot;
        QKeySequence key;
    };
    const Row rows[] = {
        {"Undo", "undo", QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {"Redo", "redo", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
        {nullptr, nullptr, {}},
        {"Cut", "cut", QKeySequence(Qt::CTRL | Qt::Key_X)},
        {"Copy", "copy", QKeySequence(Qt::CTRL | Qt::Key_C)},
        {"Paste", "paste", QKeySequence(Qt::CTRL | Qt::Key_V)},
        {"Delete", "del", {}},
        {"Select All", "selectAll", QKeySequence(Qt::CTRL | Qt::Key_A)},
    };
    for (const Row &row : rows) {
        if (!row.title) {
            edit->addSeparator();
            continue;
        }
        QAction *action = edit->addAction(L(QString::fromLatin1(row.title)));
        action->setShortcut(row.key);
        QObject::connect(action, &QAction::triggered, action, [slot = row.slot] { toFocus(slot); });
    }
}

QMenu *mainMenu()
{
    return g_main.get();
}

} // namespace EditMenu
