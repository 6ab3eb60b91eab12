/*
 * Holds the film's timing as fixed times in seconds and works out where the pointer and camera go
 * from the staged cast. `script` fills two keyframe lists, which Path and Shots sample through the
 * same easing lookup. The scene, look and fade functions depend on t alone, so a frame can be
 * worked out in any order. Their times and those in `script` are separate constants that have to
 * be changed together.
 */
#include "docs/filmscript.h"

#include "docs/filmdesktop.h"
#include "docs/opening.h"

#include "ring/brand.h"
#include "ringview/ringlayout.h"

#include <QFileInfo>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <set>

namespace LaunchVideo {

double ease(double t, double a, double b)
{
    const double u = (t - a) / (b - a);
    // Written as a negation so that NaN also gives 0, which is what a = b = t produces. Both
    // halves of the curve meet at 0.5; u = 0.25 gives 0.0625 and u = 0.75 gives 0.9375.
    if (!(u > 0))
        return 0;
    if (u > 1)
        return 1;
    if (u < 0.5)
        return 4 * u * u * u;
    const double v = 2 - 2 * u;
    return 1 - v * v * v / 2;
}

double mix(double a, double b, double u)
{
    return a + (b - a) * u;
}

geo::Point mix(geo::Point a, geo::Point b, double u)
{
    return {mix(a.x, b.x, u), mix(a.y, b.y, u)};
}

geo::Rect mix(const geo::Rect &a, const geo::Rect &b, double u)
{
    return {mix(a.minX(), b.minX(), u), mix(a.minY(), b.minY(), u), mix(a.width(), b.width(), u),
            mix(a.height(), b.height(), u)};
}

double clamp(double value)
{
    return std::clamp(value, 0.0, 1.0);
}

namespace {

// Holds the first value before the first key and the last one after the last. Each stretch is
// eased separately, so motion comes to rest at every key, and two neighbouring keys of equal value
// make a pause.
template <class V>
V keyAt(const QList<std::pair<double, V>> &keys, double t)
{
    if (keys.isEmpty())
        return V{};
    if (t <= keys.first().first)
        return keys.first().second;
    for (qsizetype i = 1; i < keys.size(); ++i)
        if (t <= keys[i].first)
            return mix(keys[i - 1].second, keys[i].second, ease(t, keys[i - 1].first, keys[i].first));
    return keys.last().second;
}

QString cityPage()
{
    return DocsShots::city().toLower();
}

} // namespace

geo::Point Path::at(double t) const
{
    return keyAt(keys, t);
}

geo::Rect Shots::at(double t) const
{
    return keyAt(keys, t);
}

geo::Rect fit(const geo::Rect &r, double m, double aspect)
{
    // g is the height of the shot. A 400 × 200 rectangle with m = 1.18 at 16:9 needs max(236,
    // 265.5) = 265.5, which is raised to 1080 / 2.1 ≈ 514.3 and gives a width of about 914.3. The
    // centre is kept even if the shot then crosses the canvas's edge; FilmFrame::camera moves it
    // inside.
    const double g0 = std::max(r.height() * m, r.width() * m / aspect);
    double g = std::min(std::max(g0, height / closestZoom), height);
    g = std::min(g, width / aspect);
    return geo::Rect::centered(r.center(), {aspect * g, g});
}

QStringList sceneA()
{
    return {QStringLiteral("ondrel-docs"), QStringLiteral("ondrel"), cityPage()};
}

QStringList sceneB()
{
    return {QStringLiteral("ondrel"), cityPage(), QStringLiteral("ondrel-docs")};
}

QStringList sceneC()
{
    return {cityPage(), QStringLiteral("ondrel-docs"), QStringLiteral("ondrel")};
}

QStringList currentScene(double t)
{
    return t < 4.6 ? sceneA() : t < 13.1 ? sceneB() : sceneC();
}

QStringList previousScene(double t)
{
    // The switch at 8 lies between the two fades. Before 4.6 and from 8 to 13.1 the previous and
    // current scenes are the same and fadeStart is still ahead of t.
    return t < 8 ? sceneA() : sceneB();
}

double fadeStart(double t)
{
    return t < 8 ? 4.6 : 13.1;
}

QString sceneName(const QStringList &pages)
{
    return pages.join(QLatin1Char(','));
}

int lookIndex(double t)
{
    const double k = std::trunc((t - 6.4) * 2);
    // Limited before the conversion to int, so times far outside the looks stay in range. Each
    // look lasts half a second: t = 7.5 gives 2.2, hence row 2.
    return int(std::clamp(k, 0.0, 5.0));
}

LookRow lookRow(int index)
{
    static const LookRow rows[] = {
        {RingStyle::glass, RingBackground::none}, {RingStyle::vesk, RingBackground::disc},
        {RingStyle::aura, RingBackground::veil},  {RingStyle::orbit, RingBackground::none},
        {RingStyle::outline, RingBackground::none}, {RingStyle::glass, RingBackground::none},
    };
    return rows[std::clamp(index, 0, 5)];
}

QList<int> stillFrames(const QList<double> &times)
{
    // The set sorts the frames and drops duplicates: 1.0 and 1.005 both name frame 60.
    std::set<int> frames;
    for (double t : times) {
        if (!std::isfinite(t))
            continue;
        const double f = t * fps;
        // Outside the film (with room for rounding) the time names no frame; this also keeps llround in range.
        if (f < -1 || f > frameCount)
            continue;
        const long long frame = std::llround(f);
        if (frame >= 0 && frame < frameCount)
            frames.insert(int(frame));
    }
    return QList<int>(frames.begin(), frames.end());
}

QString stillName(int frame)
{
    // Frame 90 becomes "still-01.50.png". Frames are 1/60 s apart, more than the 0.01 s the name
    // resolves, so different frames get different names.
    return QString::asprintf("still-%05.2f.png", frame / double(fps));
}

StillsPlace stillsPlace(const QString &output, bool isFolder)
{
    static const QStringList films{QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("m4v"),
                                   QStringLiteral("mkv"), QStringLiteral("webm")};
    const QFileInfo info(output);
    // An existing folder wins even if its name ends like a film's. "out/launch.v2.MP4" gives the
    // folder "out" and the prefix "launch.v2 ".
    if (isFolder || !films.contains(info.suffix().toLower()))
        return {output, QString()};
    return {info.path(), info.completeBaseName() + QLatin1Char(' ')};
}

std::optional<Script> script(const DocsShots::Staged &staged, double aspect)
{
    if (staged.apps.size() < 2)
        return std::nullopt;
    const std::optional<qint32> pid = staged.apps[1].pid();
    if (!pid || !staged.windows.contains(*pid) || staged.windows.value(*pid).isEmpty())
        return std::nullopt;
    const QList<WindowInfo> list = staged.windows.value(*pid);
    std::optional<int> quickstart, home;
    const QString homePrefix = Brand::name() + QStringLiteral(" ") + QChar(0x2014);
    for (int i = 0; i < list.size(); ++i) {
        if (!quickstart && list[i].title == DocsShots::quickstartTitle())
            quickstart = i;
        if (!home && list[i].title.startsWith(homePrefix))
            home = i;
    }
    if (!quickstart || !home)
        return std::nullopt;
    const geo::Point c1{520, 500}, c2{640, 560}, c3{470, 420};
    const auto t1 = Opening::target(staged, c1, 1, *quickstart);
    const auto t3 = Opening::target(staged, c3, 1, *home);
    if (!t1 || !t3)
        return std::nullopt;
    // Carries the pointer 15 % past the icon as seen from the ring's centre, before the next key
    // brings it to the chip.
    auto overshoot = [](geo::Point icon, geo::Point c) {
        return geo::Point{(icon.x - c.x) * 1.15 + c.x, (icon.y - c.y) * 1.15 + c.y};
    };

    Script s;
    // Each ring opens while the pointer rests on its centre, as at c1 from 1.3 to 1.95. The first
    // and last close at 4.6 and 13.1, just as the scene changes.
    s.rings = {{c1, 1.5, 4.6}, {c2, 5.9, 9.0}, {c3, 11.4, 13.1}};
    s.path.keys = {
        {0, {760, 640}},
        {1.3, c1},
        {1.95, c1},
        {2.35, overshoot(t1->icon, c1)},
        {3.0, t1->chip},
        {4.6, t1->chip},
        {5.0, t1->chip},
        {5.75, c2},
        {9.0, c2},
        {10.3, {600, 360}},
        {11.2, c3},
        {11.55, c3},
        {11.9, overshoot(t3->icon, c3)},
        {12.45, t3->chip},
        {13.4, t3->chip},
    };
    const double side = RingLayout(int(staged.apps.size()), 1).size;
    // The second ring has no target to supply a framing, so its own square, grown by 60 points on
    // each side, takes that place.
    const geo::Rect r2 = geo::Rect::centered(c2, {side, side}).insetBy(-60, -60);
    const geo::Rect wide = fit({0, 0, width, height}, 1, aspect);
    const geo::Rect shot1 = fit(t1->framing, 1.18, aspect), shot2 = fit(r2, 1.18, aspect);
    const geo::Rect shot3 = fit(t3->framing, 1.18, aspect);
    s.shots.keys = {{0.4, wide}, {1.9, shot1}, {5.0, shot1}, {5.8, shot2}, {9.0, shot2}, {9.6, wide}, {10.6, wide}, {11.5, shot3}};
    return s;
}

} // namespace LaunchVideo
