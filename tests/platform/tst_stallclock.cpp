// The clock the grab's watchdog judges the main thread by: a thread that sleeps without ticking runs it on,
// a thread that is ready but starved of processors by other work on a busy machine does not, nor does one
// that waits on a helper thread so starved.
#include "platform/stallclock.h"
#include "testrunner.h"

#include <QTest>

#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr qint64 ms = 1000 * 1000;

// The calling thread's own processor time, in nanoseconds.
qint64 cpuNow()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000 * ms + t.tv_nsec;
}

// Keeps the calling thread on one processor.
bool pinTo(int cpu)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    return sched_setaffinity(0, sizeof set, &set) == 0;
}

int someAllowedCpu()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return -1;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &set))
            return cpu;
    return -1;
}

// Threads spinning on one processor for as long as they live, starving anything else kept there.
class BusyCpu final {
public:
    BusyCpu(int cpu, int count)
    {
        for (int i = 0; i < count; ++i)
            m_threads.emplace_back([this, cpu] {
                m_pinned += pinTo(cpu) ? 1 : 0;
                while (!m_stop.load(std::memory_order_relaxed)) {
                }
            });
    }
    ~BusyCpu()
    {
        m_stop = true;
        for (std::thread &t : m_threads)
            t.join();
    }
    int pinned() const { return m_pinned; }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_pinned{0};
    std::vector<std::thread> m_threads;
};

// Spins until the calling thread has had `ns` of processor time.
void work(qint64 ns)
{
    const qint64 start = cpuNow();
    while (cpuNow() - start < ns) {
    }
}

} // namespace

class StallClockTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (!platform::StallClock::scheduleOf(0, qint64(gettid())))
            QSKIP("the kernel does not report run-queue delays here");
    }

    // Sleeping (or blocked) without a tick counts in full, and a tick starts the count again.
    void sleepingCounts()
    {
        platform::StallClock clock;
        clock.watchThisThread();
        QTRY_VERIFY_WITH_TIMEOUT(clock.sinceTick() >= 300 * ms, 10000);
        clock.tick();
        QVERIFY(clock.sinceTick() < 300 * ms);
    }

    // Four busy threads share one processor with the watched thread, which works 300 ms of its own time
    // between ticks: on the wall that takes about five times as long, yet the clock shows about its own
    // time, however busy the rest of the machine is.
    void starvedIsNotStalled()
    {
        const int cpu = someAllowedCpu();
        QVERIFY(cpu >= 0);
        BusyCpu busy(cpu, 4);
        qint64 measured = -1, wall = -1;
        std::thread watched([&] {
            if (!pinTo(cpu))
                return;
            platform::StallClock clock;
            clock.watchThisThread();
            const auto wallStart = std::chrono::steady_clock::now();
            work(300 * ms);
            measured = clock.sinceTick();
            wall = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - wallStart).count();
        });
        watched.join();
        QCOMPARE(busy.pinned(), 4);
        QVERIFY2(measured >= 0, "the watched thread could not be pinned");
        // The wall saw the competition; the clock saw the thread's own work only.
        QVERIFY2(wall > 2 * measured, qPrintable(QStringLiteral("wall %1 ms, clock %2 ms").arg(wall / ms).arg(measured / ms)));
        QVERIFY2(measured < 600 * ms, qPrintable(QStringLiteral("clock %1 ms").arg(measured / ms)));
    }

    // A helper the watched thread is counted to wait on, kept on one processor with four busy threads: while
    // the watched thread waits for it, its wait for that processor is not the watched thread's stall; its
    // sleep is, and so is the watched thread's own work while the helper happens to be starved.
    void helpers_data()
    {
        QTest::addColumn<bool>("helperSleeps"); // else it works 300 ms of its own time on the busy processor
        QTest::addColumn<bool>("watchedWaits"); // else the watched thread works 300 ms on its own meanwhile
        QTest::addColumn<qint64>("atLeastMs");
        QTest::addColumn<qint64>("belowMs");
        QTest::newRow("waiting on a starved helper") << false << true << qint64(0) << qint64(600);
        QTest::newRow("waiting on a sleeping helper") << true << true << qint64(280) << qint64(100000);
        QTest::newRow("working while a helper starves") << false << false << qint64(250) << qint64(100000);
    }
    void helpers()
    {
        QFETCH(bool, helperSleeps);
        QFETCH(bool, watchedWaits);
        QFETCH(qint64, atLeastMs);
        QFETCH(qint64, belowMs);
        const int cpu = someAllowedCpu();
        QVERIFY(cpu >= 0);
        BusyCpu busy(cpu, 4);
        std::mutex mutex;
        std::condition_variable changed;
        std::atomic<qint64> helperTid{0};
        bool go = false, done = false, measuredYet = false;
        std::thread helper([&] {
            const bool pinned = pinTo(cpu);
            helperTid = pinned ? qint64(gettid()) : -1;
            std::unique_lock lock(mutex);
            changed.notify_all();
            changed.wait(lock, [&] { return go; });
            lock.unlock();
            if (helperSleeps)
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
            else
                work(300 * ms);
            lock.lock();
            done = true;
            changed.notify_all();
            // Stays until measured: a helper that is gone has no delays to read.
            changed.wait(lock, [&] { return measuredYet; });
        });
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return helperTid != 0; });
        }
        QVERIFY2(helperTid > 0, "the helper could not be pinned");
        QTRY_COMPARE(busy.pinned(), 4);

        platform::StallClock clock;
        clock.watchThisThread();
        QVERIFY(clock.waitsOn(0, helperTid));
        const auto wallStart = std::chrono::steady_clock::now();
        std::unique_lock lock(mutex);
        go = true;
        changed.notify_all();
        if (watchedWaits) {
            changed.wait(lock, [&] { return done; });
        } else {
            lock.unlock();
            work(300 * ms);
            lock.lock();
        }
        const qint64 measured = clock.sinceTick();
        const qint64 wall = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - wallStart).count();
        changed.wait(lock, [&] { return done; });
        measuredYet = true;
        changed.notify_all();
        lock.unlock();
        helper.join();
        const QString seen = QStringLiteral("wall %1 ms, clock %2 ms").arg(wall / ms).arg(measured / ms);
        QVERIFY2(measured >= atLeastMs * ms && measured < belowMs * ms, qPrintable(seen));
        if (!helperSleeps && watchedWaits) // the wall saw the competition
            QVERIFY2(wall > 2 * measured, qPrintable(seen));
    }

    // Counted helpers are few and counted once.
    void helperLimit()
    {
        platform::StallClock clock;
        clock.watchThisThread();
        for (int i = 0; i < platform::StallClock::maxHelpers; ++i)
            QVERIFY(clock.waitsOn(0, 1000000 + i));
        QVERIFY(clock.waitsOn(0, 1000000));
        QVERIFY(!clock.waitsOn(0, 2000000));
    }
};

ONDREL_TEST(StallClockTest)
#include "tst_stallclock.moc"
