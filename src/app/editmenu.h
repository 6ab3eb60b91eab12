#pragma once

class QMenu;

// The program's main menu: the product's name and an Edit menu with Undo, Redo, Cut, Copy, Paste, Delete
// and Select All. Linux has no menu bar for an application without windows; the text widgets of our windows
// carry these commands with Ctrl in place of Command themselves, and this menu gives the commands to any
// window that shows a menu bar.
namespace EditMenu {

// Builds the menu and makes it the process's main menu, replacing a previous one.
void install();
// The installed main menu; null before install().
QMenu *mainMenu();

} // namespace EditMenu
