#include "docs/backdrops.h"
#include "docs/generatedwallpaper.h"
#include "ring/imageblur.h"

#include <benchmark/benchmark.h>

// The generated 5120 × 3200 wallpaper: glows, the blur of deviation 120 and the grain, without the JPEG
// encoding. Wall time: the work is spread over the pool's threads.
static void BM_WallpaperRender(benchmark::State &state)
{
    for (auto _ : state) {
        const QImage picture = Wallpaper::render(state.range(0) != 0);
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(BM_WallpaperRender)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The blur alone on the same picture size.
static void BM_WallpaperBlur(benchmark::State &state)
{
    QImage picture(Wallpaper::pixels, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::darkMagenta);
    for (auto _ : state)
        ImageBlur::gaussian(picture, 120);
}
BENCHMARK(BM_WallpaperBlur)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// A film scene's blur: 3840 × 2160 at deviation 60 with the saturation.
static void BM_SceneBlur(benchmark::State &state)
{
    QImage picture(3840, 2160, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::darkCyan);
    for (auto _ : state)
        benchmark::DoNotOptimize(DocsShots::blur(picture).constBits());
}
BENCHMARK(BM_SceneBlur)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
