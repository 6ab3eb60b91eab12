#pragma once

class QWidget;

namespace platform {

// Shows one of our own windows in front of every other window and gives it the keyboard, whether or not
// this process is the active one: Qt's raise and activation, and on X11 an activation request to the window
// manager from a pager-like source, which a window manager honours where it would refuse a plain
// application's request from a process that has had no input yet. No result: whether the window manager
// obliged shows in its active window.
void comeForward(QWidget *window);

} // namespace platform
