// The clock the grab's watchdog judges the main thread by: a thread that sleeps without ticking runs it on,
// a thread that is ready but starved of processors by other work on a busy machine does not.
#include "platform/stallclock.h"
#include "testrunner.h"

#include <QTest>

#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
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

} // namespace

class StallClockTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (!platform::StallClock::waitedNs(qint64(gettid())))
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
        std::atomic<bool> stop{false};
        std::atomic<int> pinned{0};
        std::vector<std::thread> busy;
        for (int i = 0; i < 4; ++i)
            busy.emplace_back([&] {
                pinned += pinTo(cpu) ? 1 : 0;
                while (!stop.load(std::memory_order_relaxed)) {
                }
            });
        qint64 measured = -1, wall = -1;
        std::thread watched([&] {
            if (!pinTo(cpu))
                return;
            platform::StallClock clock;
            clock.watchThisThread();
            const qint64 cpuStart = cpuNow();
            const auto wallStart = std::chrono::steady_clock::now();
            while (cpuNow() - cpuStart < 300 * ms) {
            }
            measured = clock.sinceTick();
            wall = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - wallStart).count();
        });
        watched.join();
        stop = true;
        for (std::thread &t : busy)
            t.join();
        QCOMPARE(pinned.load(), 4);
        QVERIFY2(measured >= 0, "the watched thread could not be pinned");
        // The wall saw the competition; the clock saw the thread's own work only.
        QVERIFY2(wall > 2 * measured, qPrintable(QStringLiteral("wall %1 ms, clock %2 ms").arg(wall / ms).arg(measured / ms)));
        QVERIFY2(measured < 600 * ms, qPrintable(QStringLiteral("clock %1 ms").arg(measured / ms)));
    }
};

ONDREL_TEST(StallClockTest)
#include "tst_stallclock.moc"
