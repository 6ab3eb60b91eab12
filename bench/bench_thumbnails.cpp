// Capturing and encoding one 1280 × 800 window thumbnail, as the thumbnail cache's worker does it, on the
// X display that DISPLAY names (run with QT_QPA_PLATFORM=xcb; skipped off screen).
#include "platform/registry.h"
#include "platform/windowcapture.h"
#include "platform/x11/x11windowcapture.h"
#include "system/thumbnailcache.h"
#include "system/thumbnailcodec.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <QWidget>
#include <QWindow>

#include <benchmark/benchmark.h>

namespace {

// A window that looks like an app's: gradients, blocks and text, so the JPEG has real work to do.
class BusyWindow final : public QWidget {
public:
    BusyWindow()
    {
        setWindowTitle(QStringLiteral("Thumbnail benchmark"));
        resize(1280, 800);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QLinearGradient g(0, 0, width(), height());
        g.setColorAt(0, QColor(30, 60, 120));
        g.setColorAt(1, QColor(220, 180, 90));
        p.fillRect(rect(), g);
        QRandomGenerator random(7);
        for (int i = 0; i < 400; ++i)
            p.fillRect(random.bounded(width()), random.bounded(height()), 20 + random.bounded(120), 10 + random.bounded(40),
                       QColor::fromHsv(random.bounded(360), 120, 230));
        p.setPen(Qt::black);
        for (int y = 20; y < height(); y += 18)
            p.drawText(10, y, QStringLiteral("The quick brown fox jumps over the lazy dog 0123456789 ").repeated(3));
    }
};

BusyWindow *shownWindow()
{
    static BusyWindow *window = [] {
        auto *w = new BusyWindow;
        w->show();
        QElapsedTimer t;
        t.start();
        while ((!w->windowHandle() || !w->windowHandle()->isExposed()) && t.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // Let the window manager place it and the client draw it.
        while (t.elapsed() < 1500)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return w;
    }();
    return window;
}

bool onX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

void BM_ThumbnailCaptureAndEncode1280x800(benchmark::State &state)
{
    if (!onX11()) {
        state.SkipWithError("needs an X display: run with QT_QPA_PLATFORM=xcb");
        return;
    }
    const quint32 id = quint32(shownWindow()->winId());
    platform::x11::X11WindowCapture capture;
    qint64 bytes = 0;
    for (auto _ : state) {
        const std::optional<QImage> image = capture.capture(id, QSize(1280, 800));
        const std::optional<QByteArray> jpeg = image ? ThumbnailCodec::jpeg(*image) : std::nullopt;
        if (!jpeg) {
            state.SkipWithError("the window could not be captured");
            return;
        }
        bytes = jpeg->size();
    }
    state.counters["jpeg_kB"] = double(bytes) / 1024.0;
}
BENCHMARK(BM_ThumbnailCaptureAndEncode1280x800)->Unit(benchmark::kMillisecond);

void BM_ThumbnailCaptureOnly1280x800(benchmark::State &state)
{
    if (!onX11()) {
        state.SkipWithError("needs an X display: run with QT_QPA_PLATFORM=xcb");
        return;
    }
    const quint32 id = quint32(shownWindow()->winId());
    platform::x11::X11WindowCapture capture;
    for (auto _ : state)
        benchmark::DoNotOptimize(capture.capture(id, QSize(1280, 800)));
}
BENCHMARK(BM_ThumbnailCaptureOnly1280x800)->Unit(benchmark::kMillisecond);

// The whole way through the cache: a request on the main thread until the stored picture is announced,
// with the main thread's own share of it (the request, the window look-up and storing) counted apart.
void BM_ThumbnailCacheRequestToUpdate(benchmark::State &state)
{
    if (!onX11()) {
        state.SkipWithError("needs an X display: run with QT_QPA_PLATFORM=xcb");
        return;
    }
    const quint32 id = quint32(shownWindow()->winId());
    platform::ScopedService<platform::WindowCapture> guard(std::make_unique<platform::x11::X11WindowCapture>());
    ThumbnailCache::Services s;
    s.showsThumbnails = [] { return true; };
    s.freshFor = [] { return std::optional<double>(0.0); };
    s.previewSize = [] { return 640.0; };
    ThumbnailCache cache(s);
    bool updated = false;
    QObject::connect(&cache, &ThumbnailCache::updated, [&] { updated = true; });
    double mainThreadMs = 0;
    for (auto _ : state) {
        updated = false;
        QElapsedTimer busy;
        busy.start();
        cache.request({id});
        mainThreadMs += busy.nsecsElapsed() / 1e6;
        while (!updated) {
            // Time spent in the event loop's handlers counts as main-thread work; waiting does not.
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }
    state.counters["main_thread_ms_per_request"] = mainThreadMs / double(state.iterations());
}
BENCHMARK(BM_ThumbnailCacheRequestToUpdate)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
