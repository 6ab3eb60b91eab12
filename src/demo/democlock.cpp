/*
 * Takes time from the monotonic clock, waits with event-loop timers and runs work on the thread
 * pool. Both waiting calls return true, which keeps the awaiting script suspended until `resume`
 * is called.
 */
#include "demo/democlock.h"

#include "platform/monotonicclock.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QTimer>
#include <QtConcurrent>

#include <cmath>

namespace demo {

double RealClock::now() const
{
    return platform::monotonic::seconds();
}

bool RealClock::pause(double seconds, QObject *scope, std::function<void()> resume)
{
    // Negative, zero, infinite and NaN durations become 0, which still waits for a later turn of
    // the event loop. Others round to whole milliseconds: 0.0126 s gives 13.
    const int ms = std::isfinite(seconds) && seconds > 0 ? int(std::lround(seconds * 1000)) : 0;
    QTimer::singleShot(ms, scope, std::move(resume));
    return true;
}

bool RealClock::offThread(std::function<void()> work, QObject *scope, std::function<void()> resume)
{
    // As a child of `scope` the watcher is deleted with it, so `resume` is then not called, while
    // work already running goes on.
    auto *watcher = new QFutureWatcher<void>(scope);
    QObject::connect(watcher, &QFutureWatcher<void>::finished, watcher, [watcher, resume = std::move(resume)] {
        // Scheduled before `resume`, because the resumed script may destroy the scope and the
        // watcher with it.
        watcher->deleteLater();
        resume();
    });
    watcher->setFuture(QtConcurrent::run(std::move(work)));
    return true;
}

} // namespace demo
