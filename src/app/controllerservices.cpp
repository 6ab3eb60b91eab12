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

platform::Workspace *workspace()
{
    return platform::serviceIfInstalled<platform::Workspace>();
}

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
    explicit ControllerParts(QObject *parent)
        : QObject(parent),
          appearance(platform::serviceIfInstalled<platform::DesktopSettings>(),
                     [] { return Brand::isDark(); }),
          switcher(DesktopSwitcher::Services{}, this)
    {
        clock.start();
    }
    Seconds now() const { return double(clock.nsecsElapsed()) / 1e9; }

    QElapsedTimer clock;
    DesktopAppearance appearance;
    DesktopSwitcher switcher;
    std::unique_ptr<PointerMove> glide;
};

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
    if (const std::optional<QString> picture = platform::ImageDataPromises::pictureType(drag->draggedTypes()))
        return Promised::placeholders(QStringList{*picture == QLatin1String("application/x-qt-image") ? QStringLiteral("image/png") : *picture});
    return {};
}

// The slots of the drop-action groups while files are dragged over the ring, and the actions each fans out.
void fillActionGroups(RingControllerServices &s, bool offered)
{
    if (!offered) {
        s.actionGroups = [](const QList<QUrl> &, bool) { return QList<RingApp>{}; };
        s.actionChips = [](DropActionGroup, const QList<QUrl> &) { return QList<WindowChip>{}; };
        return;
    }
    s.actionGroups = [](const QList<QUrl> &files, bool dark) {
        QList<RingApp> entries;
        for (const DropAction::Group group : Availability::groups(files))
            entries << RingApp::actions(group, ActionTiles::groupIcon(group, dark, files));
        return entries;
    };
    s.actionChips = [](DropActionGroup group, const QList<QUrl> &files) {
        QList<WindowChip> chips;
        for (const DropAction action : Availability::actions(group, files))
            chips << WindowChip(WindowChip::Action{action.rawValue(), action.title(), [action](bool dark) {
                return QIcon(QPixmap::fromImage(ActionTiles::icon(action, dark, 256)));
            }});
        return chips;
    };
}

RingControllerServices services(ControllerParts *parts, QPointer<ThumbnailCache> thumbnails, bool drops)
{
    RingControllerServices s;
    s.now = [parts] { return parts->now(); };
    s.mouseLocation = [] {
        return platform::pointerOrOrigin();
    };
    s.leftButtonDown = [] {
        auto *pointer = platform::serviceIfInstalled<platform::PointerControl>();
        return pointer && pointer->leftButtonDown();
    };
    s.modifierFlags = [] {
        auto *keyboard = platform::serviceIfInstalled<platform::KeyboardState>();
        return keyboard ? keyboard->heldModifiers().value_or(platform::ModifierFlags()) : platform::ModifierFlags();
    };
    s.screens = [] {
        auto *screens = platform::serviceIfInstalled<platform::Screens>();
        return screens ? screens->all() : QList<platform::ScreenInfo>();
    };
    s.contents = ringContents;
    s.draggedFiles = draggedFiles;
    s.iconScale = [] { return scale(Settings::iconSize()); };
    s.look = [](bool dark) { return LookRef(Settings::currentLook(dark)); };
    s.isDark = [parts] { return parts->appearance.isDark(); };
    s.reduceMotion = [parts] { return parts->appearance.reduceMotion(); };
    s.windowLayout = [] { return Settings::windowLayout(); };
    s.showsThumbnails = [] { return Settings::showsThumbnails(); };
    s.previewWidth = [] { return Settings::previewSize(); };
    s.frontmostPID = []() -> std::optional<qint32> {
        if (platform::Workspace *w = workspace())
            if (const auto app = w->frontmostApplication())
                return app->pid;
        return std::nullopt;
    };
    s.isTrusted = [] { return WindowSource::isTrusted(); };
    s.watchExit = [](qint32 pid) {
        if (auto *exits = platform::serviceIfInstalled<platform::ProcessExits>())
            (void)exits->watch(pid);
    };
    s.windowSource = RingFilling::loadWindows;
    s.lastApp = []() -> std::optional<RingApp> {
        if (!Settings::doubleTapForLastApp())
            return std::nullopt;
        if (const auto back = RecentApps::shared().back())
            return RingApp::fromRunning(*back);
        return std::nullopt;
    };
    s.previousPID = []() -> std::optional<qint32> {
        if (const auto back = RecentApps::shared().back())
            return back->pid;
        return std::nullopt;
    };
    s.currentAppPick = [] { return Settings::currentAppPick(); };
    s.openApp = [](const RingApp &app) { AppSource::open(app); };
    s.openURL = [](const QUrl &url) {
        if (platform::Workspace *w = workspace(); w && !w->open(url))
            qCWarning(lcApp) << "nothing opened" << url;
    };
    s.openItem = [](const RingItem &item) { RingItems::open(item); };
    s.activate = [](qint32 pid) {
        if (const auto app = runningApp([pid](const platform::RunningApp &a) { return a.pid == pid; }))
            AppSource::activate(*app);
    };
    s.hideApp = [](const platform::RunningApp &app) {
        if (platform::Workspace *w = workspace(); w && !w->hide(app))
            qCWarning(lcApp) << "app not hidden:" << app.pid;
    };
    s.windowsOf = [](qint32 pid) { return WindowSource::windows(pid); };
    s.minimize = [](const WindowInfo &w) { return WindowSource::minimize(w); };
    s.raise = [](const WindowInfo &w, const platform::RunningApp &app) { WindowSource::raise(w, app); };
    s.moveToScreen = [](const WindowInfo &w, const geo::Rect &visible) { (void)WindowSource::move(w, visible); };
    s.isFocused = [](const WindowInfo &w, qint32 pid) { return WindowSource::isFocused(w, pid); };
    s.goToDesktop = [parts](const Desktops::Tile &tile, const std::optional<platform::ScreenInfo> &screen) {
        const QScreen *shown = nullptr;
        if (screen)
            for (const QScreen *candidate : QGuiApplication::screens())
                if (candidate->name() == screen->name)
                    shown = candidate;
        parts->switcher.go(tile, shown);
    };
    s.requestAccess = [] { WindowSource::requestAccess(); };
    s.haptic = RingInputs::notOnLinux<decltype(s.haptic)>();
    s.appMenu = [parts](const RingApp &app, const std::optional<QList<WindowInfo>> &windows) {
        DockMenu::Services menu;
        menu.glideToWindow = [parts](const WindowInfo &w) { parts->glide->toWindow(w); };
        return DockMenu::build(app, windows, menu);
    };
    fillActionGroups(s, drops);
    s.glideToWindow = [parts](const WindowInfo &w) { parts->glide->toWindow(w); };
    s.glideToApp = [parts](qint32 pid, bool launching) { parts->glide->toApp(pid, launching); };
    s.runningPID = [](const QString &bundleID) -> std::optional<qint32> {
        if (const auto app = runningApp([&](const platform::RunningApp &a) { return a.bundleIdentifier == bundleID; }))
            return app->pid;
        return std::nullopt;
    };
    s.note = [](const std::function<QString()> &label) { MemoryLog::process().note(label); };
    s.relieveMemory = [] { platform::memory::relieve(); };
    s.releaseCaches = [thumbnails] {
        if (thumbnails)
            thumbnails->releaseDecoded();
        AppSource::forgetFileIcons();
    };
    s.thumbnail = [thumbnails](quint32 window) {
        return thumbnails ? thumbnails->image(window).value_or(QImage()) : QImage();
    };
    s.smallThumbnail = [thumbnails](quint32 window) {
        return thumbnails ? thumbnails->smallImage(window).value_or(QImage()) : QImage();
    };
    return s;
}

} // namespace

std::unique_ptr<RingController> makeRingController(ThumbnailCache *thumbnails, DropServices *drops, QObject *parent)
{
    // The parts become the controller's child; the closures reach them through this pointer.
    auto *parts = new ControllerParts(nullptr);
    parts->glide = std::make_unique<PointerMove>(glideServices(parts));
    RingControllerInputs inputs;
    inputs.world = services(parts, thumbnails, drops != nullptr);
    inputs.interactions = standardInteractions([parts](const WindowInfo &w) { parts->glide->toWindow(w); });
    if (drops) {
        // A drop on an action runs it; its note stands where the files were let go.
        inputs.interactions.drops.runAction = [drops = QPointer<DropServices>(drops)](const QString &action, const QList<QUrl> &files) {
            const geo::Point at = platform::pointerOrOrigin();
            if (drops)
                drops->run(action, files, at);
        };
    }
    inputs.interactions.requestThumbnails = [cache = QPointer<ThumbnailCache>(thumbnails)](const QList<quint32> &windows,
                                                                                          bool urgent) {
        if (cache)
            cache->request(windows, urgent);
    };
    inputs.interactions.pruneThumbnails = [cache = QPointer<ThumbnailCache>(thumbnails)](const QSet<quint32> &keeping) {
        if (cache)
            cache->prune(keeping);
    };
    inputs.timers = platform::makeMainLoopTimer;
    inputs.panel = std::make_unique<RingPanel>();
    auto controller = std::make_unique<RingController>(std::move(inputs), parent);
    parts->setParent(controller.get());
    // A glide still waiting for its window when the ring opens again would carry the pointer across the
    // new ring: the user has moved on.
    QObject::connect(controller.get(), &RingController::opened, parts, [parts](bool) { parts->glide->cancel(); });
    if (auto *exits = platform::serviceIfInstalled<platform::ProcessExits>())
        QObject::connect(exits, &platform::ProcessExits::ended, controller.get(), &RingController::appTerminated);
    if (thumbnails)
        QObject::connect(thumbnails, &ThumbnailCache::updated, controller.get(), &RingController::thumbnailsChanged);
    return controller;
}

void prepareFirstOpening(RingController &ring)
{
    (void)ring.panel()->winId();
    ring.rehearseOpening();
}
