#include "platform/x11/x11windowloss.h"

#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

namespace platform {

X11WindowLoss::X11WindowLoss(QObject *parent) : QObject(parent)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    QCoreApplication::instance()->installNativeEventFilter(this);
    m_installed = true;
}

X11WindowLoss::~X11WindowLoss()
{
    if (m_installed && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool X11WindowLoss::nativeEventFilter(const QByteArray &type, void *message, qintptr *)
{
    if (type != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & 0x7f) != XCB_DESTROY_NOTIFY)
        return false;
    const xcb_window_t destroyed = reinterpret_cast<const xcb_destroy_notify_event_t *>(event)->window;
    // A window Qt destroyed itself has left its QWindow by the time the server reports it: only a window that
    // a QWindow still holds was destroyed by someone else.
    const QList<QWindow *> windows = QGuiApplication::allWindows();
    for (QWindow *window : windows) {
        if (!window->handle() || window->winId() != WId(destroyed))
            continue;
        // Qt goes on with this event first; the owner acts once it has.
        QTimer::singleShot(0, this, [this, window = QPointer<QWindow>(window)] {
            if (window)
                emit lost(window);
        });
        break;
    }
    return false;
}

} // namespace platform
