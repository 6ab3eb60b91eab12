#include "ringview/chips/windowchip.h"
#include "ringview/looks/lookfactory.h"
#include "ringview/ringview.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QWindow>

#include <benchmark/benchmark.h>

namespace {

QIcon tile(int i)
{
    QPixmap p(256, 256);
    p.fill(QColor::fromHsv(i * 29 % 360, 160, 220));
    return QIcon(p);
}

// An open ring of 12 apps on a 1920 × 1080 screen with six window chips fanned out on the arc, their
// thumbnails shown and the second one selected with its preview fully open.
std::unique_ptr<RingView> openRing(RingStyle style)
{
    auto view = std::make_unique<RingView>();
    view->resize(1920, 1080);
    view->setLayout(RingLayout(12));
    view->setRingCenter({960, 540});
    view->setPlacementBounds({0, 0, 1920, 1050});
    view->setLook(LookRef(std::shared_ptr<const RingLook>(makeLook(style, RingBackground::disc, true))));
    QList<RingApp> apps;
    for (int i = 0; i < 12; ++i) {
        RingApp app;
        app.name = QStringLiteral("App %1").arg(i);
        app.icon = tile(i);
        app.stagedPID = 1000 + i;
        apps.append(app);
    }
    view->setApps(apps);
    view->setWindowCounts({6, 2, 0, 3, 0, 0, 12, 0, 0, 1, 0, 0});
    view->setFrontmostPID(1000);
    view->setShowsThumbnails(true);
    view->setReduceMotion(true);
    const QImage picture = [] {
        QImage p(640, 400, QImage::Format_RGB32);
        p.fill(QColor(40, 90, 160));
        return p;
    }();
    view->setThumbnail([picture](quint32) { return picture; });
    QList<WindowChip> chips;
    for (int i = 0; i < 6; ++i) {
        WindowInfo w;
        w.title = QStringLiteral("Window %1").arg(i);
        w.id = quint32(i + 1);
        chips.append(WindowChip(w));
    }
    view->showChips(chips, 2, false);
    view->setSelectedApp(2);
    view->setSelectedChip(1);
    return view;
}

// The display pass at scale 2 into the view's pooled surfaces, as on a HiDPI screen.
void BM_RingFullRedrawScale2(benchmark::State &state)
{
    auto view = openRing(RingStyle(state.range(0)));
    view->updateContent(2);
    for (auto _ : state)
        view->updateContent(2);
    state.counters["held_bytes"] = double(view->heldBytes());
    view->releaseContent();
    state.counters["held_bytes_released"] = double(view->heldBytes());
}
BENCHMARK(BM_RingFullRedrawScale2)
    ->Arg(int(RingStyle::vesk))
    ->Arg(int(RingStyle::glass))
    ->Arg(int(RingStyle::liquidGlass))
    ->Unit(benchmark::kMillisecond);

// The windowed display pass (pooled surface, then the preview layer) at the screen's own scale, and what
// the view holds while shown and after the panel hid it.
void BM_RingDisplayPass(benchmark::State &state)
{
    auto view = openRing(RingStyle::vesk);
    view->show();
    QElapsedTimer waited;
    waited.start();
    while ((!view->windowHandle() || !view->windowHandle()->isExposed()) && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    view->repaint();
    for (auto _ : state)
        view->repaint();
    state.counters["held_bytes_shown"] = double(view->heldBytes());
    view->setSuspended(true);
    view->releaseContent();
    view->hide();
    view->repaint();
    state.counters["held_bytes_hidden"] = double(view->heldBytes());
    state.counters["largest_bitmap"] = double(RingView::largestBitmap);
}
BENCHMARK(BM_RingDisplayPass)->Unit(benchmark::kMillisecond);

} // namespace
