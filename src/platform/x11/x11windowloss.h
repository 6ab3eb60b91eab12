#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QWindow>

namespace platform {

// Hears, on Qt's own connection to the X server, that a window this process still holds for open was
// destroyed by another client (XDestroyWindow, as "xdotool windowclose" does) instead of closed: Qt never
// notices that, keeps the window for shown and would "show" it again by mapping a window that is gone.
// lost() names the window, from the event loop. Nothing on a platform other than X11.
class X11WindowLoss final : public QObject, private QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit X11WindowLoss(QObject *parent = nullptr);
    ~X11WindowLoss() override;

signals:
    void lost(QWindow *window);

private:
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *result) override;

    bool m_installed = false;
};

} // namespace platform
