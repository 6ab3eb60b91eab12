/*
 * Drives a live ring through repeated openings and records the memory footprint along the way.
 * start() builds a Probe on the heap, writes the opening line of its report and queues run(),
 * which calls cycle() once per opening; each step appends to the same report, so the order of
 * calls is the order of the lines. The script is plain sequential code: its pauses run nested
 * event loops, during which the ring keeps working.
 */
#include "app/memoryprobe.h"

#include "app/controllerservices.h"
#include "app/probereport.h"
#include "controller/ringcontroller.h"
#include "ringview/ringpanel.h"
#include "platform/memoryusage.h"
#include "platform/pointercontrol.h"
#include "platform/preferences.h"
#include "ring/settingskeys.h"
#include "platform/registry.h"
#include "ring/rawvalue.h"
#include "ring/settings.h"
#include "ringview/ringview.h"
#include "system/thumbnailcache.h"
#include "system/windowsource.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cmath>
#include <memory>

namespace MemoryProbe {

namespace {

// A pause of the script: the event loop runs meanwhile, so the ring's tick, drawing and timers go on.
void pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

QString megabytes(quint64 bytes)
{
    return QString::number(bytes >> 20);
}

// State of one run. It owns the thumbnail cache and the ring controller, and collects the report
// in memory until run() writes it near the end.
struct Probe {
    std::unique_ptr<ThumbnailCache> thumbnails;
    std::unique_ptr<RingController> ring;
    QStringList report;
    qint64 cycles = 1;
    QString output;

    void note(const QString &label)
    {
        report << label + QStringLiteral(": ") + megabytes(platform::memory::footprint().current) + QStringLiteral(" MB");
    }

    // The real pointer, at a screen point (y up); the ring reads it as the user's.
    static void point(geo::Point at)
    {
        if (auto *pointer = platform::serviceIfInstalled<platform::PointerControl>())
            (void)pointer->post(at);
    }

    // The slot with the most windows, the earliest of equal ones; slot 0 for a ring of fewer than two.
    static int target(const RingViewState &s)
    {
        // Only a strictly larger count moves the choice: counts 2, 5, 5 give slot 1.
        int best = 0;
        for (int i = 1; i < s.windowCounts.size(); ++i)
            if (s.windowCounts[i] > s.windowCounts[best])
                best = i;
        return s.apps.size() < 2 ? 0 : best;
    }

    void cycle(qint64 i, QPoint rest)
    {
        ring->triggerDown();
        pause(250);
        // If the ring has not opened after the 250 ms, the pointer move is skipped, but the cycle
        // still releases the trigger and counts.
        if (const auto open = ring->staging().ring(); open && ring->view()) {
            const RingViewState &s = ring->view()->state();
            const double a = s.layout.angle(target(s));
            // The slot's middle lies at its angle on the ring's radius: with centre (500, 400),
            // radius 100 and angle 0 the pointer goes to (600, 400).
            point({open->center.x + s.layout.radius * std::cos(a), open->center.y + s.layout.radius * std::sin(a)});
            pause(350);
            if (i == 1)
                report << QStringLiteral("look: %1; behind the ring: %2")
                              .arg(toRaw(Settings::ringStyle()))
                              .arg(ring->panel() ? QStringLiteral("%1×%2").arg(ring->panel()->width()).arg(ring->panel()->height())
                                                 : QStringLiteral("-"));
        }
        // The pointer leaves the slot before the trigger is released, and the pause lets the event
        // loop run in between. Releasing first would end the opening with the pointer still on a
        // slot.
        QCursor::setPos(rest);
        pause(50);
        ring->triggerUp();
        pause(50);
        // Put back once more, so that the reading and the next opening start from the same place.
        QCursor::setPos(rest);
        if (isCheckpoint(i, cycles))
            note(QStringLiteral("after %1 opens").arg(i));
    }

    void run()
    {
        const QScreen *screen = QGuiApplication::primaryScreen();
        const QPoint rest = screen ? screen->geometry().center() : QPoint();
        QCursor::setPos(rest);
        // One second for start-up work to settle before the first reading, against which the later
        // ones are compared.
        pause(1000);
        note(QStringLiteral("launched"));
        for (qint64 i = 1; i <= cycles; ++i)
            cycle(i, rest);
        note(QStringLiteral("closed"));
        report << QStringLiteral("peak while open: %1 MB; largest frame %2 MB")
                      .arg(megabytes(platform::memory::footprint().peak))
                      .arg(RingView::largestBitmap / 1048576);
        pause(3000);
        note(QStringLiteral("3 s later (memory trimmed)"));
        // Optional longer rest: 3 s already waited plus 17 s here make the 20 s of the label.
        if (platform::Preferences::standard().boolValue(QString::fromLatin1(Settings::probeRestKey))) {
            pause(17000);
            note(QStringLiteral("20 s later (at rest)"));
        }
        report << regionLines(platform::memoryRegions());
        QStringList windows;
        for (const QWidget *w : QApplication::topLevelWidgets())
            windows << QString::fromLatin1(w->metaObject()->className()) + (w->isVisible() ? QString() : QStringLiteral(" (hidden)"));
        report << QStringLiteral("windows: ") + windows.join(QStringLiteral(", "));
        const bool written = ProbeReport::write(output, report);
        const qint64 hold = platform::Preferences::standard().integer(QString::fromLatin1(Settings::probeHoldKey));
        // The process stays alive after the report is written, for at most an hour. The cap also
        // keeps the product within an int: 3600 * 1000 is 3,600,000.
        if (hold > 0)
            pause(int(std::min<qint64>(hold, 3600) * 1000));
        QCoreApplication::exit(written ? 0 : 1);
    }
};

} // namespace

void start(qint64 cycles, const QString &output)
{
    // Comes before the settings are read below, so that unset ones have their defaults.
    Settings::registerDefaults();
    auto *probe = new Probe; // lives until the process ends
    probe->thumbnails = std::make_unique<ThumbnailCache>();
    // The controller gets a plain pointer; the probe keeps ownership of the cache, which is
    // therefore made first.
    probe->ring = makeRingController(probe->thumbnails.get());
    probe->cycles = cycleCount(cycles);
    probe->output = output;
    const QScreen *screen = QGuiApplication::primaryScreen();
    probe->report << QStringLiteral("thumbnails %1, windows %2, screen %3 of %4")
                         .arg(Settings::showsThumbnails() ? "true" : "false")
                         .arg(WindowSource::isTrusted() ? "true" : "false")
                         .arg(screen ? QStringLiteral("%1×%2 @%3x")
                                           .arg(screen->geometry().width())
                                           .arg(screen->geometry().height())
                                           .arg(qRound(screen->devicePixelRatio()))
                                     : QStringLiteral("?"))
                         .arg(QGuiApplication::screens().size());
    // Queued and not called directly: run() ends with QCoreApplication::exit, which has no effect
    // before the main event loop runs.
    QTimer::singleShot(0, qApp, [probe] { probe->run(); });
}

} // namespace MemoryProbe
