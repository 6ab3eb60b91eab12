/*
 * Builds the ring controller by filling its inputs with closures over the platform services,
 * settings and caches, then connects its signals to the code that acts on other apps. The closures
 * look up their service at each call and fall back to an empty answer where it is not installed.
 * Clock, appearance, switcher and glide live in one parts object, which the closures reach by
 * plain pointer and the finished controller owns. The inputs are therefore filled first, moved
 * into the controller next, and the connections made last.
 */
#include "app/controllerservices.h"

#include "app/dropservices.h"
#include "app/logging.h"
#include "drop/actiontiles.h"
#include "drop/availability.h"
#include "drop/promised.h"
#include "platform/imagedatapromises.h"
#include "app/ringinteractions.h"
#include "controller/desktopappearance.h"
#include "controller/memorylog.h"
#include "controller/pointermove.h"
#include "controller/ringcontroller.h"
#include "platform/desktopsettings.h"
#include "platform/filedrag.h"
#include "platform/keyboardstate.h"
#include "platform/memoryusage.h"
#include "platform/pointercontrol.h"
#include "platform/processexits.h"
#include "platform/registry.h"
#include "platform/screens.h"
#include "platform/windowserver.h"
#include "platform/workspace.h"
#include "ring/appicons.h"
#include "ring/appsource.h"
#include "ring/brand.h"
#include "ring/recentapps.h"
#include "ring/ringitems.h"
#include "ring/settings.h"
#include "ringview/looks/lookfactory.h"
#include "ringview/ringpanel.h"
#include "system/desktopswitcher.h"
#include "system/dockmenu.h"
#include "system/thumbnailcache.h"
#include "system/windowsource.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPalette>
#include <QPointer>
#include <QScreen>

namespace {

// Null when no workspace is installed, so each caller tests the result before using it.
platform::Workspace *workspace()
{
    return platform::serviceIfInstalled<platform::Workspace>();
}

// The first match in the workspace's order, as a copy. No workspace and no match give the same
// empty answer.
std::optional<platform::RunningApp> runningApp(const std::function<bool(const platform::RunningApp &)> &matches)
{
    if (platform::Workspace *w = workspace())
        for (const platform::RunningApp &app : w->runningApplications())
            if (matches(app))
                return app;
    return std::nullopt;
}

AppSource::Contents ringContents()
{
    return workspace() ? AppSource::ringContents(Settings::appSet(), Settings::showPlaces()) : AppSource::Contents();
}

QList<geo::Rect> screenFrames()
{
    QList<geo::Rect> frames;
    if (auto *screens = platform::serviceIfInstalled<platform::Screens>())
        for (const platform::ScreenInfo &screen : screens->all())
            frames.append(screen.frame);
    return frames;
}

// What the ring's process owns beside the controller: the clock, the glide, the appearance reader and the
// Desktop switcher. Parented to the controller, so they go with it.
class ControllerParts final : public QObject {
public:
    // Built without the glide, whose closures need a pointer to the finished parts;
    // makeRingController adds it straight afterwards.
    explicit ControllerParts(QObject *parent)
        : QObject(parent),
          appearance(platform::serviceIfInstalled<platform::DesktopSettings>(),
                     [] { return Brand::isDark(); }),
          switcher(DesktopSwitcher::Services{}, this)
    {
        clock.start();
    }
    // Seconds since the parts were made: 1500000000 ns gives 1.5. The glide and the controller
    // read this same clock, so their times can be compared.
    Seconds now() const { return double(clock.nsecsElapsed()) / 1e9; }

    QElapsedTimer clock;
    DesktopAppearance appearance;
    DesktopSwitcher switcher;
    // Declared last and so destroyed first, while the clock and the appearance its closures read
    // still exist.
    std::unique_ptr<PointerMove> glide;
};

// The closures hold the parts by plain pointer. That holds because the parts own the glide that
// keeps these services, so the glide cannot outlive them.
PointerMove::Services glideServices(ControllerParts *parts)
{
    PointerMove::Services s;
    s.enabled = [] { return Settings::movesPointer(); };
    s.now = [parts] { return parts->now(); };
    s.windowFrame = [](const WindowInfo &w) -> std::optional<geo::Rect> {
        if (auto *server = platform::serviceIfInstalled<platform::WindowServer>())
            return server->frame(w.element);
        return std::nullopt;
    };
    s.appFrame = [](qint32 pid) -> std::optional<geo::Rect> {
        platform::Workspace *w = workspace();
        auto *server = platform::serviceIfInstalled<platform::WindowServer>();
        const std::optional<platform::RunningApp> front = w ? w->frontmostApplication() : std::nullopt;
        // A frame is given only once the wanted app is the frontmost one. For an app still
        // starting or behind another the answer is empty, and the window list is not read at all.
        if (!server || !front || front->pid != pid)
            return std::nullopt;
        return Glide::frontWindowFrame(server->windows(), pid);
    };
    s.pointer = [] {
        auto *screens = platform::serviceIfInstalled<platform::Screens>();
        return screens ? screens->pointer() : std::nullopt;
    };
    s.screens = screenFrames;
    s.trusted = [] { return WindowSource::isTrusted(); };
    s.reduceMotion = [parts] { return parts->appearance.reduceMotion(); };
    s.warp = [](geo::Point p) {
        auto *pointer = platform::serviceIfInstalled<platform::PointerControl>();
        // False both when no pointer service is installed and when the service itself reports
        // failure; post below answers the same way.
        return pointer && pointer->warp(p);
    };
    s.post = [](geo::Point p) {
        auto *pointer = platform::serviceIfInstalled<platform::PointerControl>();
        return pointer && pointer->post(p);
    };
    return s;
}

// The files of a drag in progress; a drag of a picture's data counts as one promised file.
QList<QUrl> draggedFiles()
{
    auto *drag = platform::serviceIfInstalled<platform::FileDrag>();
    if (!drag)
        return {};
    const QList<QUrl> files = drag->draggedFiles();
    if (!files.isEmpty())
        return files;
    // Reached only when the drag carries no files, so real files win over picture data. Qt's
    // internal image type names no file format, so the placeholder is made as image/png; another
    // picture type, such as image/jpeg, is passed on unchanged.
    if (const std::optional<QString> picture = platform::ImageDataPromises::pictureType(drag->draggedTypes()))
        return Promised::placeholders(QStringList{*picture == QLatin1String("application/x-qt-image") ? QStringLiteral("image/png") : *picture});
    return {};
}

// The slots of the drop-action groups while files are dragged over the ring, and the actions each fans out.
void fillActionGroups(RingControllerInputs &in, bool offered)
{
    // Without drop services both closures are still set, to ones that return empty lists, so
    // calling them stays valid and the ring gets no action slots or chips.
    if (!offered) {
        in.world.opening.actionGroups = [](const QList<QUrl> &, bool) { return QList<RingApp>{}; };
        in.interactions.fans.actionChips = [](DropActionGroup, const QList<QUrl> &) { return QList<WindowChip>{}; };
        return;
    }
    in.world.opening.actionGroups = [](const QList<QUrl> &files, bool dark) {
        QList<RingApp> entries;
        for (const DropAction::Group group : Availability::groups(files))
            entries << RingApp::actions(group, ActionTiles::groupIcon(group, dark, files));
        return entries;
    };
    in.interactions.fans.actionChips = [](DropActionGroup group, const QList<QUrl> &files) {
        QList<WindowChip> chips;
        // Each chip carries the action's raw value and title, plus a closure that draws the icon
        // only when called, for the light or dark look asked for. The action is captured by value
        // because the chip outlives this loop.
        for (const DropAction action : Availability::actions(group, files))
            chips << WindowChip(WindowChip::Action{action.rawValue(), action.title(), [action](bool dark) {
                return QIcon(QPixmap::fromImage(ActionTiles::icon(action, dark, 256)));
            }});
        return chips;
    };
}

// Parts are captured as a plain pointer, since they live as long as the controller that holds
// these closures. The thumbnail cache belongs to the process instead, so it is captured as a
// QPointer, which turns null when the cache is deleted.
RingControllerServices services(ControllerParts *parts, QPointer<ThumbnailCache> thumbnails)
{
    RingControllerServices s;
    s.core.now = [parts] { return parts->now(); };
    s.core.mouseLocation = [] {
        return platform::pointerOrOrigin();
    };
    s.core.leftButtonDown = [] {
        auto *pointer = platform::serviceIfInstalled<platform::PointerControl>();
        return pointer && pointer->leftButtonDown();
    };
    s.core.modifierFlags = [] {
        auto *keyboard = platform::serviceIfInstalled<platform::KeyboardState>();
        // Two fallbacks end in the same value: no keyboard service, and a service that cannot tell
        // which keys are held, both count as no modifier held.
        return keyboard ? keyboard->heldModifiers().value_or(platform::ModifierFlags()) : platform::ModifierFlags();
    };
    s.opening.screens = [] {
        auto *screens = platform::serviceIfInstalled<platform::Screens>();
        return screens ? screens->all() : QList<platform::ScreenInfo>();
    };
    s.opening.contents = ringContents;
    s.opening.draggedFiles = draggedFiles;
    // Settings are read inside the closures, at each call, so a changed setting shows at the next
    // call without building the controller again.
    s.opening.iconScale = [] { return scale(Settings::iconSize()); };
    s.opening.look = [](bool dark) { return LookRef(Settings::currentLook(dark)); };
    s.opening.isDark = [parts] { return parts->appearance.isDark(); };
    s.opening.reduceMotion = [parts] { return parts->appearance.reduceMotion(); };
    s.opening.windowLayout = [] { return Settings::windowLayout(); };
    s.opening.showsThumbnails = [] { return Settings::showsThumbnails(); };
    s.opening.previewWidth = [] { return Settings::previewSize(); };
    s.opening.frontmostPID = []() -> std::optional<qint32> {
        if (platform::Workspace *w = workspace())
            if (const auto app = w->frontmostApplication())
                return app->pid;
        return std::nullopt;
    };
    s.opening.isTrusted = [] { return WindowSource::isTrusted(); };
    // The setting is tested first: with it off there is no last app, whatever the recent list
    // holds. previousPID below reads the same list entry without that test.
    s.picks.lastApp = []() -> std::optional<RingApp> {
        if (!Settings::doubleTapForLastApp())
            return std::nullopt;
        if (const auto back = RecentApps::shared().back())
            return RingApp::fromRunning(*back);
        return std::nullopt;
    };
    s.picks.previousPID = []() -> std::optional<qint32> {
        if (const auto back = RecentApps::shared().back())
            return back->pid;
        return std::nullopt;
    };
    s.picks.currentAppPick = [] { return Settings::currentAppPick(); };
    s.picks.windowsOf = [](qint32 pid) { return WindowSource::windows(pid); };
    s.picks.minimize = [](const WindowInfo &w) { return WindowSource::minimize(w); };
    s.picks.isFocused = [](const WindowInfo &w, qint32 pid) { return WindowSource::isFocused(w, pid); };
    s.core.haptic = RingInputs::notOnLinux<decltype(s.core.haptic)>();
    // The inner closure may capture bundleID by reference because runningApp calls it only before
    // returning and does not keep it.
    s.picks.runningPID = [](const QString &bundleID) -> std::optional<qint32> {
        if (const auto app = runningApp([&](const platform::RunningApp &a) { return a.bundleIdentifier == bundleID; }))
            return app->pid;
        return std::nullopt;
    };
    s.core.note = [](const std::function<QString()> &label) { MemoryLog::process().note(label); };
    s.core.relieveMemory = [] { platform::memory::relieve(); };
    // The file icons are forgotten even when the thumbnail cache is absent or already deleted;
    // only the decoded pictures depend on it.
    s.core.releaseCaches = [thumbnails] {
        if (thumbnails)
            thumbnails->releaseDecoded();
        AppSource::forgetFileIcons();
    };
    // A null QImage stands both for a missing cache and for a window without a picture, so callers
    // need just one test. The small version below keeps the same rule.
    s.core.thumbnail = [thumbnails](quint32 window) {
        return thumbnails ? thumbnails->image(window).value_or(QImage()) : QImage();
    };
    s.core.smallThumbnail = [thumbnails](quint32 window) {
        return thumbnails ? thumbnails->smallImage(window).value_or(QImage()) : QImage();
    };
    return s;
}

} // namespace

// The order matters: parts, then the glide made from them, then the inputs, then the controller
// that takes the inputs over, then the connections. After the move into the controller the inputs
// must not be read again.
std::unique_ptr<RingController> makeRingController(ThumbnailCache *thumbnails, DropServices *drops, QObject *parent)
{
    // The parts become the controller's child; the closures reach them through this pointer.
    auto *parts = new ControllerParts(nullptr);
    parts->glide = std::make_unique<PointerMove>(glideServices(parts));
    RingControllerInputs inputs;
    inputs.world = services(parts, thumbnails);
    inputs.interactions = standardInteractions([parts](const WindowInfo &w) { parts->glide->toWindow(w); });
    // Comes after world and interactions are assigned as a whole, because it sets single fields
    // inside both; run earlier, its closures would be overwritten.
    fillActionGroups(inputs, drops != nullptr);
    inputs.interactions.fans.windowSource = RingFilling::loadWindows;
    // The menu's services are made anew for each menu. The glide is reached through the parts, so
    // a window picked in the menu moves the pointer by the same glide as a pick in the ring, and a
    // new opening cancels it too.
    inputs.interactions.appMenu = [parts](const RingApp &app, const std::optional<QList<WindowInfo>> &windows) {
        DockMenu::Services menu;
        menu.glideToWindow = [parts](const WindowInfo &w) { parts->glide->toWindow(w); };
        return DockMenu::build(app, windows, menu);
    };
    if (drops) {
        // A drop on an action runs it; its note stands where the files were let go.
        inputs.interactions.drops.runAction = [drops = QPointer<DropServices>(drops)](const QString &action, const QList<QUrl> &files) {
            // Read before the action starts, so the point is taken as close to the drop as
            // possible and not after whatever the action does.
            const geo::Point at = platform::pointerOrOrigin();
            // The QPointer is null once the drop services are deleted; a drop arriving after that
            // does nothing.
            if (drops)
                drops->run(action, files, at);
        };
    }
    inputs.timers = platform::makeMainLoopTimer;
    inputs.panel = std::make_unique<RingPanel>();
    auto controller = std::make_unique<RingController>(std::move(inputs), parent);
    // From here the controller deletes the parts. QObject deletes its children after the derived
    // class's members are destroyed, so closures held in the controller's members go before the
    // parts they point to.
    parts->setParent(controller.get());
    // A plain pointer for the connections below. Most of them name the parts as context object, so
    // Qt drops them when the parts are deleted and no closure runs with a dangling pointer.
    RingController *ring = controller.get();
    // A glide still waiting for its window when the ring opens again would carry the pointer across the
    // new ring: the user has moved on.
    QObject::connect(ring, &RingController::opened, parts, [parts](bool) { parts->glide->cancel(); });
    // What a pick does to other apps; each fails quietly, with a line where the platform refused.
    QObject::connect(&ring->commits(), &RingCommits::openApp, parts, [](const RingApp &app) { AppSource::open(app); });
    QObject::connect(&ring->commits(), &RingCommits::openURL, parts, [](const QUrl &url) {
        // A line is logged only when an installed workspace returns false; without a workspace the
        // request is dropped silently.
        if (platform::Workspace *w = workspace(); w && !w->open(url))
            qCWarning(lcApp) << "nothing opened" << url;
    });
    QObject::connect(&ring->commits(), &RingCommits::openItem, parts, [](const RingItem &item) { RingItems::open(item); });
    QObject::connect(&ring->commits(), &RingCommits::activate, parts, [](qint32 pid) {
        // The signal carries just a pid, so the app is looked up again at this moment. If it has
        // ended since the pick, nothing matches and nothing is activated.
        if (const auto app = runningApp([pid](const platform::RunningApp &a) { return a.pid == pid; }))
            AppSource::activate(*app);
    });
    QObject::connect(&ring->commits(), &RingCommits::hideApp, parts, [](const platform::RunningApp &app) {
        if (platform::Workspace *w = workspace(); w && !w->hide(app))
            qCWarning(lcApp) << "app not hidden:" << app.pid;
    });
    QObject::connect(&ring->commits(), &RingCommits::raise, parts,
                     [](const WindowInfo &w, const platform::RunningApp &app) { WindowSource::raise(w, app); });
    QObject::connect(&ring->commits(), &RingCommits::moveToScreen, parts,
                     [](const WindowInfo &w, const geo::Rect &visible) { (void)WindowSource::move(w, visible); });
    QObject::connect(&ring->commits(), &RingCommits::goToDesktop, parts,
                     [parts](const Desktops::Tile &tile, const std::optional<platform::ScreenInfo> &screen) {
                         // Stays null when the pick names no screen or when no Qt screen has that
                         // name. The platform's screen and Qt's are separate objects, and the name
                         // is what links them.
                         const QScreen *shown = nullptr;
                         if (screen)
                             for (const QScreen *candidate : QGuiApplication::screens())
                                 if (candidate->name() == screen->name)
                                     shown = candidate;
                         parts->switcher.go(tile, shown);
                     });
    QObject::connect(&ring->commits(), &RingCommits::requestAccess, parts, [] { WindowSource::requestAccess(); });
    QObject::connect(&ring->commits(), &RingCommits::glideToWindow, parts, [parts](const WindowInfo &w) { parts->glide->toWindow(w); });
    QObject::connect(&ring->commits(), &RingCommits::glideToApp, parts,
                     [parts](qint32 pid, bool launching) { parts->glide->toApp(pid, launching); });
    // The two connections form a round trip: the controller names a pid to watch, and the
    // service's ended signal comes back to the controller. Without the service neither is made,
    // and the controller hears of no exits this way.
    if (auto *exits = platform::serviceIfInstalled<platform::ProcessExits>()) {
        QObject::connect(ring, &RingController::watchExit, exits, [exits](qint32 pid) { (void)exits->watch(pid); });
        QObject::connect(exits, &platform::ProcessExits::ended, ring, &RingController::appTerminated);
    }
    // Requests and pruning go from the fans to the cache, and finished pictures come back as one
    // update signal. Qt removes these connections when either end is deleted.
    if (thumbnails) {
        QObject::connect(&ring->fans(), &RingFans::thumbnailsWanted, thumbnails, &ThumbnailCache::request);
        QObject::connect(&ring->fans(), &RingFans::thumbnailsKept, thumbnails, &ThumbnailCache::prune);
        QObject::connect(thumbnails, &ThumbnailCache::updated, ring, &RingController::thumbnailsChanged);
    }
    return controller;
}

void prepareFirstOpening(RingController &ring)
{
    // The start's code runs once: it goes out before the rehearsal brings back the opening's.
    (void)platform::memory::releaseUnwrittenMappings();
    (void)ring.panel()->winId();
    // Runs after winId, which makes Qt create the panel's native window at once, so the rehearsal
    // works with a window that already exists.
    ring.rehearseOpening();
}
