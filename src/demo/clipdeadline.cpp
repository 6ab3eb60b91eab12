#include "demo/clipdeadline.h"

#include <QPointer>
#include <QTimer>

namespace demo {

// The awaiter lives in the awaiting coroutine's frame and owns the one timer of the race: its destruction
// (when the run goes on, or when the run's frame is destroyed while it waits) stops the timer, so nothing
// of a finished race can fire into a frame that is gone or into a later race.
struct ClipDeadline::Race {
    Task<void> &clip;
    double limit;
    bool &overran;
    QTimer timer{};
    bool clipEnded = false;

    bool await_ready() { return false; }
    bool await_suspend(std::coroutine_handle<> h)
    {
        timer.setSingleShot(true);
        // The clip's completion may come after the race is over (a clip given up but not yet destroyed):
        // the guard tells whether this race, and so its timer, is still there.
        clip.start([this, alive = QPointer<QTimer>(&timer)] {
            if (!alive)
                return;
            clipEnded = true;
            // The run goes on at a later turn, once the clip has left its completion.
            timer.start(0);
        });
        if (clipEnded)
            return false;
        QObject::connect(&timer, &QTimer::timeout, [this, h] {
            overran = !clipEnded;
            h.resume();
        });
        timer.start(int(limit * 1000));
        return true;
    }
    void await_resume() {}
};

ClipDeadline::ClipDeadline(QObject *parent) : QObject(parent) {}

Task<bool> ClipDeadline::run(Task<void> &clip, double seconds)
{
    bool overran = false;
    // A named awaiter: GCC 12 destroys some temporaries of a co_await expression twice.
    Race race{clip, seconds, overran};
    co_await race;
    co_return overran;
}

} // namespace demo
