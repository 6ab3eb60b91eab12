#include "lookfixture.h"

#include "ringview/canvas/paintercanvas.h"
#include "ringview/looks/lookfactory.h"

#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>

// One full frame of a 12-app ring with a selection, a window title in the centre and two badges, drawn
// into a reused 2x surface, in each look. "Pool" draws the frame on a pool thread (PainterCanvas::
// paintSerially), where Qt's raster engine fills without handing spans to other threads; "Caller" draws on
// the benchmark's own thread.
namespace {

// CPU seconds of the calling thread: on a busy machine the wall time of a frame says more about the other
// processes than about the drawing.
double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void drawFrame(benchmark::State &state, RingStyle style, bool dark, bool pooled)
{
    RingScene scene = LookFixture::scene(12, dark, 3);
    scene.windowTitle = QStringLiteral("Quarterly report");
    const auto look = makeLook(style, RingBackground::veil, dark);
    const int side = int(std::ceil(scene.layout.size * 2));
    QImage surface(side, side, QImage::Format_ARGB32_Premultiplied);
    surface.setDevicePixelRatio(2);
    const QList<int> windows{0, 3, 0, 12};
    double drawing = 0;
    const auto frame = [&] {
        const double start = threadSeconds();
        surface.fill(Qt::transparent);
        {
            QPainter painter(&surface);
            PainterCanvas canvas(painter, scene.layout.size);
            LookFixture::drawFrame(*look, scene, canvas, windows);
        }
        drawing += threadSeconds() - start;
    };
    for (auto _ : state) {
        if (pooled)
            PainterCanvas::paintSerially(frame);
        else
            frame();
        benchmark::DoNotOptimize(surface.constBits());
    }
    // The drawing thread's own CPU time per frame (with "caller", Qt's helper threads are not in it).
    state.counters["draw_cpu_ms"] = benchmark::Counter(drawing * 1e3 / double(state.iterations()));
}

void registerAll()
{
    for (RingStyle style : allCases<RingStyle>())
        for (bool dark : {true, false})
            for (bool pooled : {true, false}) {
                const std::string name = "LookFrame/" + toRaw(style).toStdString() + (dark ? "/dark" : "/light")
                    + (pooled ? "/pool" : "/caller");
                benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State &s) { drawFrame(s, style, dark, pooled); })
                    ->Unit(benchmark::kMillisecond)
                    ->MinTime(0.3);
            }
}

const bool registered = (registerAll(), true);

} // namespace
