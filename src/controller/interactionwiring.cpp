// Wires the interactions on the open ring into the ring view and the world.
#include "controller/interactionservices.h"
#include "controller/ringcontroller.h"
#include "ringview/ringview.h"
#include "system/dockmenu.h"

#include <QPointer>

// Builds the services first, then the loads that take their sources and runner from them, then
// hooks up the view. The closures hold a QPointer, which turns null when the controller is
// destroyed, so one called late does nothing.
void RingController::wireInteractions()
{
    QPointer<RingController> self(this);
    InteractionServices::FromController fromController;
    fromController.startNaming = [self](const QString &text, std::function<void(const QString &)> done) {
        if (self)
            self->startNaming(text, std::move(done));
    };
    fromController.appMenu = [self](const RingApp &app) {
        // Stays unset until the windows have been read, or when the app has no process, so the
        // menu can tell "not known" from a loaded list that is empty.
        std::optional<QList<WindowInfo>> windows;
        if (self && self->m_s.filling.windowsLoaded && app.pid())
            windows = self->m_s.filling.loaded.windows.value(*app.pid());
        DockMenu::Services services;
        services.glideToWindow = [self](const WindowInfo &window) {
            if (self && self->m_services.glideToWindow)
                self->m_services.glideToWindow(window);
        };
        return DockMenu::build(app, windows, services);
    };
    fromController.openSettings = [self] {
        if (self && self->onOpenSettings)
            self->onOpenSettings();
    };
    fromController.glideToWindow = [self](const WindowInfo &window) {
        if (self && self->m_services.glideToWindow)
            self->m_services.glideToWindow(window);
    };
    // The window source is copied here, so it must be in `m_services` before this runs; setting it
    // later does not reach this closure. It does not touch `self`, because a runner may call it
    // away from the main thread.
    m_interactions = InteractionServices::standard(
        std::move(fromController), [source = m_services.windowSource](const QList<qint32> &pids, bool trusted) {
            FanOutLoads::WindowLoad load;
            if (source) {
                RingFilling::WindowLoad listed = source(pids, trusted);
                load.windows = std::move(listed.windows);
                load.counts = std::move(listed.counts);
            }
            return load;
        });
    // The predicate tells the loads whether anyone still wants their result: false once the ring
    // is hidden or the controller is gone.
    m_loads = std::make_unique<FanOutLoads>(
        m_interactions.loads, [self] { return self && self->m_s.mode != RingMode::hidden; }, m_s.filling.session,
        m_interactions.runner ? m_interactions.runner : loadRunner());

    RingView *v = view();
    v->onPress = [self] {
        if (self)
            self->pressed();
    };
    v->onRelease = [self] {
        if (self)
            self->released();
    };
    v->onFileDragMoved = [self](geo::Point point) {
        if (self)
            self->fileDragMoved(point);
    };
    // Without a controller the three drop callbacks refuse: the ignore action, false and no
    // handler.
    v->dropOperation = [self](const QList<QUrl> &urls) { return self ? self->dropOperation(urls) : Qt::IgnoreAction; };
    v->performDrop = [self](const QList<QUrl> &urls) { return self && self->drop(urls); };
    v->acceptPromises = [self](const QList<QUrl> &placeholders) -> std::optional<RingView::ReceivedHandler> {
        return self ? self->promisedDrop(placeholders) : std::nullopt;
    };
    v->onDragEnded = [self] {
        if (self)
            self->draggedChanged({});
    };
}

// The loads are rebuilt because the old ones were made from the former set's sources and runner.
// Only `startNaming` gets a default; other closures left empty stay empty, so code calling them
// has to test first.
void RingController::setInteractions(InteractionServices::Set services)
{
    QPointer<RingController> self(this);
    // Naming happens in the ring itself, whatever else is replaced.
    if (!services.menus.startNaming)
        services.menus.startNaming = [self](const QString &text, std::function<void(const QString &)> done) {
            if (self)
                self->startNaming(text, std::move(done));
        };
    m_interactions = std::move(services);
    m_loads = std::make_unique<FanOutLoads>(
        m_interactions.loads, [self] { return self && self->m_s.mode != RingMode::hidden; }, m_s.filling.session,
        m_interactions.runner ? m_interactions.runner : loadRunner());
}

// Queues each load and lets one timer start serve the batch. Three loads requested in a row start
// the timer once, then run as work, apply, work, apply, work, apply, all on the controller's
// thread. The third argument of a runner is ignored.
FanOutLoads::Runner RingController::loadRunner()
{
    QPointer<RingController> self(this);
    return [self](std::function<void()> background, std::function<void()> main, bool) {
        if (!self)
            return;
        self->m_pendingLoads.emplace_back(std::move(background), std::move(main));
        if (self->m_load->isActive())
            return;
        self->m_load->start(0, false, [self] {
            if (!self)
                return;
            // The queue is emptied before the loop, so a load requested from within `apply` lands
            // in the fresh queue instead of changing the one being walked.
            const auto loads = std::exchange(self->m_pendingLoads, {});
            for (const auto &[work, apply] : loads) {
                work();
                apply();
            }
        });
    };
}
