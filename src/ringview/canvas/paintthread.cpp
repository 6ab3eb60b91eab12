#include "ringview/canvas/paintthread.h"

#include "platform/stallclock.h"
#include "ringview/logging.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace PaintThread {

namespace {

// The thread's queue. It outlives the application: the post routine below ends the loop before Qt waits for
// the pool's threads.
struct Loop {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs; // guarded by mutex
    bool running = false;                   // the loop holds a pool thread; guarded by mutex
    bool quit = false;                      // guarded by mutex
    std::atomic<qint64> tid{0};             // the serving thread's number; 0 before it first served
};

Loop &loop()
{
    static Loop *const shared = new Loop; // never destroyed: a pool thread may still be leaving it at exit
    return *shared;
}

void serve()
{
    Loop &l = loop();
    l.tid = platform::StallClock::thisThread();
    std::unique_lock lock(l.mutex);
    while (true) {
        l.wake.wait(lock, [&] { return l.quit || !l.jobs.empty(); });
        if (l.jobs.empty()) // quit, and nothing left to draw
            break;
        std::function<void()> job = std::move(l.jobs.front());
        l.jobs.pop_front();
        lock.unlock();
        job();
        lock.lock();
    }
    l.running = false;
    l.tid = 0;
}

void stop()
{
    Loop &l = loop();
    {
        std::lock_guard lock(l.mutex);
        l.quit = true;
    }
    l.wake.notify_all();
}

// Starts the loop on a pool thread of its own; false when the pool has no thread to give now.
bool start(Loop &l)
{
    QThreadPool *pool = QThreadPool::globalInstance();
    // The loop keeps its thread: the pool gets one more, so the work it had room for keeps its room.
    pool->setMaxThreadCount(pool->maxThreadCount() + 1);
    if (!pool->tryStart(serve)) {
        pool->setMaxThreadCount(pool->maxThreadCount() - 1);
        return false;
    }
    static const bool stopsAtExit = [] {
        qAddPostRoutine(stop);
        return true;
    }();
    (void)stopsAtExit;
    l.running = true;
    return true;
}

} // namespace

void run(const std::function<void()> &paint)
{
    if (!QCoreApplication::instance() || QThreadPool::globalInstance()->contains(QThread::currentThread())) {
        paint();
        return;
    }
    Loop &l = loop();
    std::unique_lock lock(l.mutex);
    if (l.quit || (!l.running && !start(l))) {
        lock.unlock();
        qCDebug(lcRingview) << "no pool thread to draw on; drawn on the calling thread";
        paint();
        return;
    }
    bool done = false;
    std::condition_variable finished;
    l.jobs.push_back([&] {
        paint();
        std::lock_guard doneLock(l.mutex);
        done = true;
        finished.notify_all();
    });
    l.wake.notify_all();
    finished.wait(lock, [&] { return done; });
}

std::optional<qint64> threadId()
{
    const qint64 tid = loop().tid;
    return tid ? std::optional(tid) : std::nullopt;
}

} // namespace PaintThread
