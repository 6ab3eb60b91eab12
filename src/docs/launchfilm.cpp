#include "docs/launchfilm.h"

#include "docs/endcard.h"
#include "docs/filmdesktop.h"
#include "docs/filmscript.h"
#include "docs/opening.h"

#include "backends/media/frameencoder.h"
#include "docs/docsoutput.h"
#include "docs/docspaint.h"
#include "docs/filmframe.h"
#include "docs/logging.h"
#include "platform/memoryusage.h"
#include "ringview/canvas/paintercanvas.h"
#include "ringview/looks/lookfactory.h"
#include "ringview/ringview.h"

#include <QDir>
#include <QFileInfo>
#include <QFuture>
#include <QPixmap>
#include <QScopeGuard>
#include <QSet>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <memory>
#include <numeric>
#include <optional>
#include <set>
#include <vector>

namespace LaunchVideo {

namespace {

// The frames are drawn on the pool's threads; the theme's icons load lazily and must not be asked from
// several threads at once, so each is turned into a fixed picture here, once.
void freezeIcons(QList<RingApp> &apps)
{
    for (RingApp &app : apps)
        if (!app.icon.isNull())
            app.icon = QIcon(app.icon.pixmap(QSize(256, 256), 1.0));
}

// The film's scenes, each drawn and blurred once. A scene the frames have moved past is let go (the frames
// still drawing keep their own references), so that no more than the two of a fade are held: each is a
// picture of twice the film's size and its blur, held small. The script never comes back to a scene; one that did would be drawn again.
class SceneCache final {
public:
    FilmFrame::Scene get(const QStringList &pages)
    {
        const QString name = sceneName(pages);
        m_asked.insert(name);
        auto found = m_scenes.constFind(name);
        if (found == m_scenes.cend()) {
            FilmFrame::Scene scene;
            scene.picture = desktop(pages, true);
            scene.blurred = DocsShots::blurReduced(scene.picture);
            found = m_scenes.insert(name, scene);
            // What the making let go goes back before the frames draw on.
            platform::memory::relieve();
        }
        return *found;
    }
    // Lets go of a scene now, though the frame being planned asked for it.
    void letGo(const QStringList &pages)
    {
        const QString name = sceneName(pages);
        m_scenes.remove(name);
        m_asked.remove(name);
    }
    // Lets go of the scenes the frame just planned did not ask for.
    void frameDone()
    {
        m_scenes.removeIf([this](const auto &scene) { return !m_asked.contains(scene.key()); });
        m_asked.clear();
    }

private:
    QHash<QString, FilmFrame::Scene> m_scenes;
    QSet<QString> m_asked;
};

// The frame pictures in flight go round: one drawn, encoded, then drawn over for a later frame. A fresh
// picture of 8 MB for each of 960 frames, made on the drawing threads and freed on this one, scatters the
// allocator's arenas, and the process grows well past the frames it holds. Used on one thread.
class FramePictures final {
public:
    // A picture to draw a frame into: one given back, or a new one.
    QImage take()
    {
        if (m_free.empty())
            return {};
        QImage picture = std::move(m_free.back());
        m_free.pop_back();
        return picture;
    }
    void giveBack(QImage picture) { m_free.push_back(std::move(picture)); }

private:
    std::vector<QImage> m_free;
};

// The windows' pictures held no larger than the film shows them: the preview of a selected window at the
// camera's closest, `pixelsPerPoint` output pixels per canvas point. Each keeps its aspect exactly (the
// preview's shape follows it).
void holdWindowPictures(QHash<quint32, QImage> &images, double pixelsPerPoint)
{
    const int needed = int(std::ceil(Opening::previewWidth * pixelsPerPoint));
    for (QImage &picture : images) {
        if (picture.width() <= needed || picture.height() <= 0)
            continue;
        const int step = picture.width() / std::gcd(picture.width(), picture.height());
        const int w = (needed + step - 1) / step * step;
        if (w < picture.width())
            picture = picture.scaled(w, int(qint64(w) * picture.height() / picture.width()), Qt::IgnoreAspectRatio,
                                     Qt::SmoothTransformation);
    }
}

// The most threads that draw frames at once.
constexpr int drawingThreads = 3;

QString stillPath(const StillsPlace &place, int number)
{
    return QDir::cleanPath(QDir(place.folder).filePath(place.prefix + stillName(number)));
}

bool writeStill(const QImage &frame, const StillsPlace &place, int number)
{
    if (!DocsOutput::writeImage(frame, stillPath(place, number), "png"))
        return false;
    std::printf("wrote %s\n", qPrintable(place.prefix + stillName(number)));
    std::fflush(stdout);
    return true;
}

} // namespace

bool render(const QString &output, bool portrait, const std::optional<QList<double>> &stills)
{
    const QSize size = portrait ? QSize(1080, 1350) : QSize(1920, 1080);
    const double aspect = size.width() / double(size.height());

    std::set<int> wanted;
    if (stills) {
        const QList<int> frames = stillFrames(*stills);
        if (frames.size() < stills->size())
            std::fprintf(stderr, "still times outside the film's 0 to 16 seconds are left out\n");
        if (frames.isEmpty()) {
            std::fprintf(stderr, "no still time names a frame of the film: nothing written\n");
            return false;
        }
        wanted.insert(frames.begin(), frames.end());
    }
    const StillsPlace place = stillsPlace(output, QFileInfo(output).isDir());
    if (stills && !QDir().mkpath(place.folder)) {
        qCWarning(lcDocs) << "the stills' folder cannot be made:" << place.folder;
        std::fprintf(stderr, "could not make the folder %s for the stills\n", qPrintable(place.folder));
        return false;
    }
    // Every name is asked for before the first frame is drawn.
    bool mayWrite = true;
    if (stills)
        for (const int f : wanted)
            mayWrite &= DocsOutput::mayWrite(stillPath(place, f));
    else
        mayWrite = DocsOutput::mayWrite(output);
    if (!mayWrite)
        return false;

    DocsShots::Staged staged = DocsShots::stage(true);
    freezeIcons(staged.apps);
    holdWindowPictures(staged.images, closestZoom * size.height() / height);
    const std::optional<Script> plan = script(staged, aspect);
    if (!plan) {
        std::printf("The staged cast has changed: no web browser windows to pick.\n");
        std::fflush(stdout);
        return false;
    }

    FrameEncoder encoder;
    // The film is made beside its name and put in place when complete.
    std::optional<DocsOutput::File> film;
    if (!stills) {
        film.emplace(output);
        if (!film->isValid())
            return false;
        if (const std::optional<QString> failed = encoder.start(size, film->path())) {
            std::printf("the film's encoder didn't start: %s\n", qPrintable(*failed));
            std::fflush(stdout);
            return false;
        }
    }

    std::vector<std::unique_ptr<Opening>> openings;
    for (const Script::Ring &r : plan->rings)
        openings.push_back(std::make_unique<Opening>(staged, r.center, r.opens, r.closes));
    QList<LookRef> cycle;
    for (int k = 0; k <= 5; ++k)
        cycle.append(LookRef(makeLook(lookRow(k).style, lookRow(k).background, true)));
    int shownLook = 0;

    FilmFrame::Constants constants;
    constants.size = size;
    constants.arrow = DocsPaint::arrow(1, &constants.hotSpot);
    const auto shared = std::make_shared<const FilmFrame::Constants>(std::move(constants));
    SceneCache scenes;
    // The scene a fade goes out of, held as the camera sees it (the camera holds still through a fade): a
    // picture of the frame's size in place of the scene's twice the film's, so that the fade holds one scene.
    struct {
        QString scene;
        geo::Rect shot;
        QImage seen;
    } under;
    QImage endCard;

    // Frames are drawn ahead on a few threads while this thread hands finished ones to the encoder in order;
    // a bounded number in flight keeps the memory small. Drawing takes a fraction of the encoder's time, whose
    // own threads take the processors: one drawing thread keeps up with the encoder on eight of them, and more
    // drawing threads, or more than one finished frame waiting, would only hold more frames, their layers and
    // each thread's own heap.
    QThreadPool drawing;
    drawing.setMaxThreadCount(std::clamp(QThread::idealThreadCount() / 8, 1, drawingThreads));
    const int inFlight = drawing.maxThreadCount() + 1;
    std::deque<std::pair<int, QFuture<QImage>>> pending;
    FramePictures pictures;
    bool ok = true;
    bool encoderFailed = false;
    auto handOver = [&] {
        auto [number, future] = std::move(pending.front());
        pending.pop_front();
        // Taken out of the future, so that this is the picture's one reference when it goes round again.
        QImage frame = future.takeResult();
        const auto done = qScopeGuard([&] { pictures.giveBack(std::move(frame)); });
        if (stills) {
            ok &= writeStill(frame, place, number);
            return;
        }
        if (encoderFailed)
            return;
        if (!encoder.write(frame)) {
            encoderFailed = true;
            ok = false;
            std::printf("\nthe film's encoder stopped taking frames: %s\n", qPrintable(encoder.error()));
            std::fflush(stdout);
            return;
        }
        if (number % fps == 0) {
            // What the drawing threads freed stays with the allocator's arenas until it is given back.
            platform::memory::relieve();
            std::printf("%ds ", number / fps);
            std::fflush(stdout);
        }
    };

    for (int f = 0; f < frameCount && !encoderFailed; ++f) {
        const double t = f / double(fps);
        FilmFrame::Plan frame;
        frame.t = t;
        frame.pointer = plan->path.at(t);
        frame.shot = plan->shots.at(t);
        frame.endCard = ease(t, 13.6, 14.2);
        const double s0 = fadeStart(t);
        const double u = (t - s0) / 0.22;
        if (t >= s0 && clamp(u) < 1) {
            frame.fade = clamp(u);
            const QStringList below = previousScene(t);
            if (under.scene != sceneName(below)) {
                // The fade's first frame: the scene below is seen through the camera once, and let go with
                // the frames in flight that drew it before the scene over it is made.
                {
                    const FilmFrame::Scene scene = scenes.get(below);
                    while (!pending.empty())
                        handOver();
                    under = {sceneName(below), frame.shot, FilmFrame::seen(*shared, scene.picture, frame.shot)};
                }
                scenes.letGo(below);
                // The rings' kept pictures are made again for the next scene's rings, as they are needed.
                PainterCanvas::releaseKeptPictures();
                platform::memory::relieve();
            }
            if (under.shot == frame.shot)
                frame.previousSeen = under.seen;
            else
                frame.previous = scenes.get(below); // the camera moved during the fade
        } else {
            under.seen = {};
        }
        // Under the whole end card nothing else shows: the last scene is let go.
        if (frame.endCard < 1)
            frame.current = scenes.get(currentScene(t));
        for (size_t i = 0; i < openings.size(); ++i) {
            Opening &o = *openings[i];
            if (!o.isOpen(t))
                continue;
            if (i == 1) {
                const int k = lookIndex(t);
                if (k != shownLook || !(o.view().state().look == cycle[k])) {
                    o.view().setLook(cycle[k]);
                    shownLook = k;
                }
            }
            if (t < o.closes())
                o.follow(frame.pointer, staged);
            const double g = o.progress(t);
            o.view().setProgress(g);
            frame.rings.append({o.view().state(), g});
        }
        // The end card is made when the film comes to it.
        if (frame.endCard > 0 && endCard.isNull()) {
            endCard = endCardCovering(true, size);
            platform::memory::relieve();
        }
        frame.endCardPicture = endCard;

        scenes.frameDone();

        if (stills && !wanted.count(f))
            continue;
        pending.emplace_back(f, QtConcurrent::run(&drawing, [shared, frame, picture = pictures.take()]() mutable {
                                 FilmFrame::draw(*shared, frame, picture);
                                 return std::move(picture);
                             }));
        while (int(pending.size()) >= inFlight)
            handOver();
    }
    while (!pending.empty())
        handOver();

    if (!stills) {
        if (const std::optional<QString> failed = encoder.finish()) {
            std::printf("\nthe film was not written: %s\n", qPrintable(*failed));
            std::fflush(stdout);
            return false;
        }
        ok = ok && film->commit();
        if (ok) {
            std::printf("\nwrote %s\n", qPrintable(output));
            std::fflush(stdout);
        }
    }
    return ok;
}

} // namespace LaunchVideo
