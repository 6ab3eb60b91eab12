// The editors' player on a film, in this process: the time of one frame step (on, back within the kept run,
// back out of it), the pictures a scrub shows per second, and playback (frames shown and dropped).
// Usage: ondrel_editorplayer_bench <film> [width height]: pictures are made to fit that size (the stage's).
#include "backends/media/ffmpegfilms.h"
#include "backends/media/framesource.h"
#include "backends/media/keyframes.h"
#include "editors/videoplayer.h"
#include "platform/registry.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The editor child's film engine, as it installs it at start.
    platform::install<Films::Engine>(std::make_unique<FFmpegFilms>());
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s film [width height]\n", argv[0]);
        return 2;
    }
    const QString film = QString::fromLocal8Bit(argv[1]);
    const QSize bound = argc >= 4 ? QSize(atoi(argv[2]), atoi(argv[3])) : QSize(736, 414);

    // Steps measured on the decode thread's own source, as the player calls it.
    {
        FrameSource source(film, KeyFrames::times(film));
        source.setBound(bound);
        const double duration = source.duration();
        std::vector<double> on, backIn, backOut, seek;
        QElapsedTimer t;
        for (int i = 0; i < 20; ++i) {
            const double at = duration * (0.1 + 0.8 * i / 20.0);
            t.start();
            source.seek(at);
            seek.push_back(t.nsecsElapsed() / 1e6);
            t.start();
            source.next();
            on.push_back(t.nsecsElapsed() / 1e6);
            t.start();
            source.previous(); // back into the kept run
            backIn.push_back(t.nsecsElapsed() / 1e6);
            source.seek(at + 0.5);
            t.start();
            for (size_t k = 0; k <= FrameSource::runLength; ++k)
                source.previous(); // the last one leaves the run
            backOut.push_back(t.nsecsElapsed() / 1e6 / double(FrameSource::runLength + 1));
        }
        std::printf("exact seek: median %.1f ms\n", median(seek));
        std::printf("frame step on: median %.1f ms\n", median(on));
        std::printf("frame step back, within the run: median %.1f ms\n", median(backIn));
        std::printf("frame step back, averaged over a run and the decoding before it: median %.1f ms\n", median(backOut));
    }

    VideoPlayer player(film, false);
    player.setFrameBound(bound);
    waitFor([&] { return player.isLoaded() && !player.image().isNull(); }, 20000);
    if (!player.hasItem()) {
        std::fprintf(stderr, "no video in %s\n", argv[1]);
        return 1;
    }

    // A step as the user sees it: the request until the new picture is on the main thread.
    {
        std::vector<double> steps;
        QElapsedTimer t;
        player.seek(player.duration() / 3);
        waitFor([] { return false; }, 300);
        for (int i = 0; i < 20; ++i) {
            int changed = 0;
            const auto c = QObject::connect(&player, &VideoPlayer::frameChanged, [&] { ++changed; });
            t.start();
            player.step(i % 4 == 3 ? -1 : 1);
            waitFor([&] { return changed > 0; }, 2000);
            steps.push_back(t.nsecsElapsed() / 1e6);
            QObject::disconnect(c);
        }
        std::printf("frame step, request to picture: median %.1f ms, worst %.1f ms\n", median(steps),
                    *std::max_element(steps.begin(), steps.end()));
    }

    // A scrub: the slider dragged across the film in three seconds, a new position every 1/60 s.
    {
        int pictures = 0;
        const auto c = QObject::connect(&player, &VideoPlayer::frameChanged, [&] { ++pictures; });
        QElapsedTimer t;
        t.start();
        QTimer drag;
        drag.setInterval(1000 / 60);
        QObject::connect(&drag, &QTimer::timeout, [&] { player.seek(player.duration() * std::min(1.0, t.elapsed() / 3000.0)); });
        drag.start();
        waitFor([&] { return t.elapsed() >= 3000; }, 4000);
        drag.stop();
        std::printf("scrub: %.1f pictures per second\n", pictures / (t.elapsed() / 1000.0));
        QObject::disconnect(c);
    }

    // Playback of five seconds from the start.
    {
        player.seek(0);
        waitFor([] { return false; }, 300);
        player.play();
        QElapsedTimer t;
        t.start();
        waitFor([&] { return t.elapsed() >= 5000 || player.rate() == 0; }, 6000);
        const double seconds = t.elapsed() / 1000.0;
        player.pause();
        std::printf("playback: %d frames shown, %d dropped in %.1f s (%.1f per second)\n", player.framesShown(),
                    player.framesDropped(), seconds, player.framesShown() / seconds);
    }
    return 0;
}
