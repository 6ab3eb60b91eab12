#pragma once

#include "docs/filmcanvas.h"
#include "docs/stagedcast.h"
#include "geo/point.h"
#include "geo/rect.h"
#include "ring/settingsenums.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// The launch film's script: its timing curves, the scenes on the desktop, the looks and the stills, and the
// pointer's and the camera's keyframes worked out from the staged cast.
namespace LaunchVideo {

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

// The camera's closest: the canvas's height over the shot's never exceeds it.
inline constexpr double closestZoom = 2.1;

// The camera's framing of `r` with margin factor `m` for the output aspect `aspect`: a rectangle of that
// aspect centred on r, never zoomed in beyond closestZoom nor out beyond the canvas.
geo::Rect fit(const geo::Rect &r, double m, double aspect);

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

} // namespace LaunchVideo
