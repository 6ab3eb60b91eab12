#include "demo/clipdeadline.h"

#include <QTimer>

namespace demo {

struct ClipDeadline::Race {
    ClipDeadline &d;
    Task<void> &clip;
    double limit;
    bool &overran;
    bool await_ready() { return false; }
    bool await_suspend(std::coroutine_handle<> h)
    {
        ClipDeadline *deadline = &d;
        clip.start([deadline, h] {
            if (!deadline->m_waiter)
                return;
            deadline->m_waiter = {};
            // Resumed on a later turn, once the clip has left its completion.
            QTimer::singleShot(0, deadline, [h] { h.resume(); });
        });
        if (clip.isDone())
            return false;
        d.m_waiter = h;
        auto *timer = new QTimer(&d);
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, &d, [this, h, timer] {
            timer->deleteLater();
            if (!d.m_waiter)
                return;
            d.m_waiter = {};
            overran = true;
            h.resume();
        });
        timer->start(int(limit * 1000));
        return true;
    }
    void await_resume() {}
};

ClipDeadline::ClipDeadline(QObject *parent) : QObject(parent) {}

Task<bool> ClipDeadline::run(Task<void> &clip, double seconds)
{
    bool overran = false;
    co_await Race{*this, clip, seconds, overran};
    co_return overran;
}

} // namespace demo
