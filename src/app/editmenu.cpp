/*
 * Gives windows the standard editing shortcuts. install() puts one event filter on the
 * application; when a window is first shown, the filter adds an action for each entry of items()
 * that has a slot, and triggering it calls that slot on whichever widget has the focus at that
 * moment.
 */
#include "app/editmenu.h"

#include "ring/localization.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

namespace EditMenu {

namespace {

// Sends an editing action to the focus widget when it has that slot.
void send(const char *action)
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return;
    // indexOfMethod() wants the full signature, "undo()", while invokeMethod() takes the bare
    // name, "undo". Looking first keeps a focus widget without the slot from causing a Qt warning.
    const QByteArray signature = QByteArray(action) + "()";
    if (focus->metaObject()->indexOfMethod(signature.constData()) >= 0)
        QMetaObject::invokeMethod(focus, action);
}

class Installer final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        auto *window = qobject_cast<QWidget *>(watched);
        // The property marks a window already served, so hiding and showing it again does not add
        // the actions twice.
        if (!window || !window->isWindow() || window->property("ondrelEditMenu").toBool())
            return false;
        window->setProperty("ondrelEditMenu", true);
        for (const Item &item : items()) {
            if (!item.action)
                continue;
            auto *action = new QAction(L(item.title), window);
            action->setShortcut(item.key);
            action->setShortcutContext(Qt::WindowShortcut);
            const char *slot = item.action;
            QObject::connect(action, &QAction::triggered, action, [slot] { send(slot); });
            window->addAction(action);
        }
        return false;
    }
};

} // namespace

const QList<Item> &items()
{
    static const QList<Item> menu{
        {QStringLiteral("Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z), "undo"},
        {QStringLiteral("Redo"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), "redo"},
        {QString(), QKeySequence(), nullptr},
        {QStringLiteral("Cut"), QKeySequence(Qt::CTRL | Qt::Key_X), "cut"},
        {QStringLiteral("Copy"), QKeySequence(Qt::CTRL | Qt::Key_C), "copy"},
        {QStringLiteral("Paste"), QKeySequence(Qt::CTRL | Qt::Key_V), "paste"},
        {QStringLiteral("Delete"), QKeySequence(), "del"},
        {QStringLiteral("Select All"), QKeySequence(Qt::CTRL | Qt::Key_A), "selectAll"},
    };
    return menu;
}

void install()
{
    // The application owns the filter, and the QPointer turns null when it is destroyed: a
    // repeated call adds nothing, yet a later application object in the same process can get its
    // own filter.
    static QPointer<Installer> installed;
    if (installed || !qApp)
        return;
    installed = new Installer(qApp);
    qApp->installEventFilter(installed);
}

} // namespace EditMenu
