#pragma once

#include <QList>
#include <QString>

#include <functional>

// A menu as the ring's menus are built: plain records that a view renders (ringview/MenuPresenter shows them
// as a pop-up menu at the pointer) and that tests and probes read. An item with an action does nothing when
// it is chosen but hand that action to whoever showed the menu, which runs it when it sees fit: after
// closing the ring, or with the ring left open when the item keeps it open.
struct MenuItem {
    enum class Kind { action, submenu, separator };
    enum class State { off, on, mixed }; // mixed: a diamond (a minimized window)

    Kind kind = Kind::action;
    QString title;
    QString iconName;  // a theme icon name; empty for none
    bool enabled = true;
    State state = State::off;
    // Shown in place of the item before it while Alt (the Option key) is held, and only then.
    bool isAlternate = false;
    bool keepsRingOpen = false;  // the ring stays open after the action
    std::function<void()> action; // empty for a disabled item or a submenu's parent
    QList<MenuItem> children;     // the submenu's items

    static MenuItem separator()
    {
        MenuItem item;
        item.kind = Kind::separator;
        return item;
    }
    static MenuItem submenu(QString title, QList<MenuItem> children)
    {
        MenuItem item;
        item.kind = Kind::submenu;
        item.title = std::move(title);
        item.children = std::move(children);
        return item;
    }
    static MenuItem command(QString title, std::function<void()> action, bool keepsRingOpen = false)
    {
        MenuItem item;
        item.title = std::move(title);
        item.action = std::move(action);
        item.keepsRingOpen = keepsRingOpen;
        return item;
    }
};

using MenuModel = QList<MenuItem>;
