#pragma once

#include "docs/docsshots.h"
#include "geo/point.h"
#include "geo/rect.h"
#include "ring/settingsenums.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

class Canvas;
class RingView;

// The launch film and its stills, cover and end card: a staged Linux desktop of browser windows under a top
// bar, over which the real ring view opens three times around a scripted pointer while a virtual camera
// pans and zooms; every frame is drawn off screen. Canvas coordinates are points of a 1920 × 1080 canvas,
// origin at the bottom left, y up.
namespace LaunchVideo {

inline constexpr double width = 1920, height = 1080;
inline constexpr int fps = 60;
inline constexpr double duration = 16;
inline constexpr int frameCount = 960;
// Pixels per point of the canvas pictures.
inline constexpr int scale = DocsShots::scale;
inline constexpr double menuBarHeight = 32;

// ---- timing

// Cubic ease-in-out of t between a and b: 0 up to a, 1 from b on.
double ease(double t, double a, double b);
double mix(double a, double b, double u);
geo::Point mix(geo::Point a, geo::Point b, double u);
geo::Rect mix(const geo::Rect &a, const geo::Rect &b, double u);
double clamp(double value);

// The pointer's keyframes, in rising time order; between two keys the point eases from one to the other.
struct Path {
    QList<std::pair<double, geo::Point>> keys;
    geo::Point at(double t) const;
};
// The camera's keyframes: canvas rectangles of the output's aspect.
struct Shots {
    QList<std::pair<double, geo::Rect>> keys;
    geo::Rect at(double t) const;
};

// The camera's framing of `r` with margin factor `m` for the output aspect `aspect`: a rectangle of that
// aspect centred on r, never zoomed in beyond 2.1 times nor out beyond the canvas.
geo::Rect fit(const geo::Rect &r, double m, double aspect);

// ---- one ring opening

class Opening final {
public:
    Opening(const DocsShots::Staged &staged, geo::Point center, double opens, double closes);
    ~Opening();
    Opening(const Opening &) = delete;
    Opening &operator=(const Opening &) = delete;

    // opens ≤ t < closes + 0.14 (the ring goes out over 0.14 s).
    bool isOpen(double t) const;
    // Appear progress: in over 0.18 s from opening, out over 0.14 s from closing.
    double progress(double t) const;
    // Follows the pointer for one frame: selects the slot it points at, fans out that app's windows once the
    // pointer reaches the icons, and from then on selects among the chips.
    void follow(geo::Point p, const DocsShots::Staged &staged);

    RingView &view() const { return *m_view; }
    double opens() const { return m_opens; }
    double closes() const { return m_closes; }
    bool chipsShown() const { return m_chipsShown; }

    // Where the script aims for app slot `app` and its chip `chip` around centre `c`: the icon's point, the
    // chip's centre, and the area that frames the ring, the chips and the chip's preview. None when the app
    // has no chips or no chip of that number.
    struct Target {
        geo::Point icon, chip;
        geo::Rect framing;
    };
    static std::optional<Target> target(const DocsShots::Staged &staged, geo::Point c, int app, int chip);

private:
    std::unique_ptr<RingView> m_view;
    double m_opens, m_closes;
    bool m_chipsShown = false;
};

// ---- the film's script

// The staged windows on the desktop, back to front, by page name.
QStringList sceneA();
QStringList sceneB();
QStringList sceneC();
// The scene on screen at t, and the one it cross-fades from.
QStringList currentScene(double t);
QStringList previousScene(double t);
// When the cross-fade into the current scene started.
double fadeStart(double t);
// The scene cache's name of a scene: its pages joined with ",".
QString sceneName(const QStringList &pages);

// The look the second ring shows at t: row k = ⌊(t − 6.4) × 2⌋ limited to 0…5 of glass, vesk on a disc,
// aura on a veil, orbit, outline, glass.
struct LookRow {
    RingStyle style;
    RingBackground background;
};
int lookIndex(double t);
LookRow lookRow(int index);

// The still frames for the still times: each the whole frame nearest to t × 60 (halves away from zero);
// times that are not finite or fall outside the film are left out.
QList<int> stillFrames(const QList<double> &times);
// "still-%05.2f.png" of the frame's time.
QString stillName(int frame);
// Where the stills of `output` go and what their names begin with: into `output` when it is a folder or names
// no film; beside the film it names (an output ending in a film's extension), their names led by the film's.
struct StillsPlace {
    QString folder;
    QString prefix; // "" in a folder of their own, "<film's base name> " beside a film
    friend bool operator==(const StillsPlace &, const StillsPlace &) = default;
};
StillsPlace stillsPlace(const QString &output, bool isFolder);

// The whole script worked out from the staged cast: the openings' centres and times, the pointer's path and
// the camera's keys for an output aspect. None when the staged browser lacks the windows the script aims at.
struct Script {
    struct Ring {
        geo::Point center;
        double opens, closes;
    };
    QList<Ring> rings;
    Path path;
    Shots shots;
};
std::optional<Script> script(const DocsShots::Staged &staged, double aspect);

// ---- pictures

// The staged windows of the film's desktop: page name → frame.
struct Window {
    QString page;
    geo::Rect frame;
};
const QHash<QString, Window> &windows();

// The film's desktop of 1920 × 1080 points (3840 × 2160 pixels), as a Linux desktop shows it: the generated
// wallpaper (else the documentation backdrop), the pages' windows back to front and the top bar; no dock.
QImage desktop(const QStringList &pages, bool dark);
// The top bar along the canvas's top edge: the applications menu on the left, a frozen clock in the middle
// and three status symbols on the right (no menus of the app in front: a Linux desktop keeps those in the
// app's windows). Draws through `canvas`, which must cover the 1920 × 1080 canvas.
void drawTopBar(Canvas &canvas, bool dark);
// The applications menu's button on the top bar.
geo::Rect appsMenuButton();
// A picture in one colour, keeping the picture's coverage.
QImage tinted(const QImage &image, const QColor &color);
// The first of the desktop's generated wallpaper, scaled to cover the canvas, or the documentation backdrop.
void drawWallpaper(QPainter &painter, bool dark);

// The closing card: wallpaper, application icon, name, tagline and web address; 3840 × 2160 pixels.
QImage endCardImage(bool dark);

// The cover: the staged desktop with an open ring fanning out the browser's windows, a dotted trip up to the
// applications menu, two captions and the pointer on a window; a 1600 × 900 JPEG. False when it could not
// be written.
bool renderCover(const QString &path, bool dark);
// The dotted line's end, just below the middle of the applications menu's button.
geo::Point coverTripEnd();

// The film, or its stills when `stills` is given (beside the film `output` names, or in the folder `output`,
// made when missing: stillsPlace()). Landscape 1920 × 1080 or portrait
// 1080 × 1350 frames. False when nothing (or not everything) could be written.
bool render(const QString &output, bool portrait, const std::optional<QList<double>> &stills);

} // namespace LaunchVideo
