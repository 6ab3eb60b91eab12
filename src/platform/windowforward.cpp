/*
 * Brings a widget's window forward through Qt, then, given an X11 connection, sends an activation
 * request and flushes it at once.
 */
#include "platform/windowforward.h"

#include "platform/x11/x11actions.h"

#include <QWidget>

namespace platform {

void comeForward(QWidget *window)
{
    if (!window)
        return;
    window->show();
    window->raise();
    window->activateWindow();
    if (x11::Connection *c = x11::Connection::get()) {
        x11::activate(*c, xcb_window_t(window->winId()));
        xcb_flush(c->xcb());
    }
}

} // namespace platform
