#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

// The main menu's Edit commands for the windows of a process: Undo, Redo, Cut, Copy, Paste, Delete and
// Select All, each sending the standard editing action to the widget with the keyboard focus. A desktop
// without a global menu bar shows no menu: the commands come with their keys on every window of the
// process, and text fields keep their own handling of the same keys.
namespace EditMenu {

struct Item {
    QString title;       // not localised; install() passes it through L()
    QKeySequence key;    // empty: no key
    const char *action;  // the slot of a text widget ("undo", "copy", "del"…); null for a separator
};

// The menu in order, a separator after Redo.
const QList<Item> &items();

// Adds the commands to every window of this process as it is first shown. Call once, after the
// application object exists.
void install();

} // namespace EditMenu
