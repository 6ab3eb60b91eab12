#pragma once

#include "ring/ringapp.h"
#include "ringview/looks/ringlook.h"
#include "ringview/wallpaper.h"
#include "system/windowinfo.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Canvas;
class OwnWindows;
class QPainter;
class QWidget;
class RingView;
struct RingViewState;

// The documentation renderers: one fixed staged cast of apps, mock windows and sample files, drawn by the
// real ring view over generated desktops into pictures of the ring, a share card, and pictures of the
// program's own Settings window and welcome guide. Nothing here reads the user's apps, windows or files.
namespace DocsShots {

// Pixels per point of every documentation, film and cover picture.
inline constexpr int scale = Wallpaper::scale;

// ---- the staged cast

// What a mock window's drawn picture shows.
struct Sketch {
    enum class Kind { web, notes, mail, code, terminal, photos };
    Kind kind = Kind::notes;
    QColor from, to; // web: the start and end of the page's hero banner

    static Sketch web(QColor from, QColor to) { return {Kind::web, from, to}; }
    static Sketch of(Kind kind) { return {kind, {}, {}}; }
};

// One mock window of a staged app.
struct StagedWindow {
    QString title;
    Sketch sketch;
    bool minimized = false;
    std::optional<QString> page; // a pre-rendered page picture that replaces the sketch when it loads
};

// One app of the cast: the desktop entry it stands for, its shown name and theme icon names (the first
// the theme holds is drawn), its staged process id (none: not running, no window list) and its windows.
struct Member {
    QString path;
    QString name;
    QStringList icons;
    std::optional<qint32> pid;
    QList<StagedWindow> windows;
};

// The staged ring content every renderer shows.
struct Staged {
    QList<RingApp> apps;
    QHash<qint32, QList<WindowInfo>> windows; // by staged process id
    QHash<quint32, QImage> images;            // the mock windows' pictures by window id
    std::optional<QString> folder;            // the sample downloads folder
    int downloadsIndex = 0;                   // the Downloads slot in `apps`

    // `windows` with each list replaced by its length.
    QHash<qint32, int> counts() const;
    // The window counts of `apps` in ring order: 0 for a slot without pid or entry.
    QList<int> slotCounts() const;
};

// The twelve apps of the cast in ring order; slot i runs as pid 9001 + i, or not at all.
const QList<Member> &cast();
// The desktop entries behind the overflow slot's picture.
const QList<Member> &overflow();
// Notification badge texts by app name.
const QHash<QString, QString> &badges();
// The staged city of the notes, photos and encyclopedia pages.
QString city();
// The window titles the film looks its windows up by.
QString homePageTitle();
QString quickstartTitle();

// The folder of the pre-rendered page pictures: "staged-windows" beside the executable.
QString pagesFolder();
// `pagesFolder()`/<name>-dark.jpg or -light.jpg; null when missing or unreadable.
QImage page(const QString &name, bool dark);

// The staged content for an appearance: the cast's slots, their mock windows with ids from 5001 on, a fresh
// folder of eight empty sample files, the Downloads folder and the Trash. Needs a StagedDesktop installed
// (for the names and icons of the entries). Main thread.
Staged stage(bool dark);

// A drawn mock window of 1280 × 800 pixels. Code and terminal windows are dark in both appearances.
QImage sketch(const QString &title, const Sketch &sketch, bool dark);
// The address bar text of a browser window's sketch.
QString address(const QString &title);
// The heading of a browser sketch: the title up to its first em dash or hyphen.
QString webHeading(const QString &title);

// ---- backdrops

// The tree the program was built in: the folder two levels above the executable (<root>/build/src/ondrel).
// The generated wallpapers and the landing photo are read from under it.
QString sourceRoot();

// A transparent picture of `size` points at `scale` pixels per point (device pixel ratio `scale`), sRGB.
QImage bitmap(QSizeF size);
// The generated desktop of Wallpaper::picture (or the dark photo).
QImage wallpaper(QSizeF size, bool dark);
// The landing photo filling `size`, darkened towards its left side; null when the photo cannot be read.
QImage lakeWallpaper(QSizeF size);
// The picture blurred (deviation 60 pixels, edges extended) and saturated 1.4 times; same pixel size.
// Null for a null picture.
QImage blur(const QImage &image);
// The look's frosted backdrop behind the ring of `view` (disc, veil or band of the blurred desktop, tinted),
// drawn into `painter`, which must map the view's bounds in points (y down). `blurred`: the desktop already
// blurred; else it is blurred here. Nothing for a look without a backdrop.
void drawBackdrop(const RingLook &look, const RingViewState &view, const QImage &wallpaper, const QImage &blurred,
                  double alpha, bool dark, QPainter &painter);

// ---- the ring scene

struct SceneOptions {
    QSizeF size{1240, 820};
    std::optional<QPointF> center; // points from the bottom-left; none: the middle
    double margin = 44;
    bool crop = false;
    QImage wallpaper;                        // null: the generated desktop of the size and appearance
    std::function<void(Canvas &)> overlay;   // drawn over the ring, in the scene's points (y up)
};

// One picture of the real ring view filled with `staged`, set up by `setUp`, over the desktop and the look's
// backdrop, at `scale` pixels per point; cropped to the ring, its chips and the margin when asked. Main thread.
QImage scene(const Staged &staged, LookRef look, bool dark, const SceneOptions &options,
             const std::function<void(RingView &)> &setUp);
// The crop rectangle of a scene, in points (y up): the ring's square, the chips and the selected
// thumbnail's preview, grown by `margin`, clipped to the view and widened to whole points.
struct CropArea {
    double x, y, width, height;
};
CropArea cropArea(const RingView &view, double margin);

// Writes `image` as `dir`/`name`.png, or as .jpg (quality 86) no wider than `maxWidth` when `photo`; prints
// "wrote <file> (<w>×<h>)" after a write that succeeded, else the reason on standard error.
bool save(const QImage &image, const QString &dir, const QString &name, bool photo = false, int maxWidth = 1600);

// ---- the documentation pictures

// The thirty ring pictures (fifteen states, dark then light) as JPEG files into the existing `dir`.
// False when one could not be written.
bool renderRings(const QString &dir);
// Pictures side by side on the generated desktop with a label under each; null (and a message) for no
// pictures or a label count that differs.
QImage strip(const QList<QImage> &images, const QStringList &labels, bool dark);

// How the window captures wait for the windows to lay out and draw: the event loop runs meanwhile.
using Pause = std::function<void(double seconds)>;
void pause(double seconds);
// The Settings pages and welcome steps in both appearances as PNG files into the existing `dir`.
// False when one could not be captured or written.
bool renderWindows(const QString &dir, OwnWindows &windows, const Pause &wait = pause);
// A picture of one of our windows at two pixels per point; null when it has no size.
QImage capture(QWidget *window);

// The 1200 × 630 share card as PNG; false when it could not be written.
bool renderShareImage(const QString &path);
// Creates `dir` and writes the ring pictures, then the window captures; false when anything failed.
bool run(const QString &dir, OwnWindows &windows, const Pause &wait = pause);

} // namespace DocsShots
