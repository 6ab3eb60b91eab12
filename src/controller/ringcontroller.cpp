#include "controller/ringcontroller.h"

#include "controller/logging.h"
#include "controller/placement.h"
#include "controller/release.h"
#include "controller/slotbudget.h"
#include "ringview/clickshield.h"
#include "ringview/ringpanel.h"
#include "ringview/ringview.h"

#include <QPointer>

RingController::RingController(Services services, TimerFactory timers, std::unique_ptr<RingPanel> panel,
                               QObject *parent)
    : QObject(parent), m_services(std::move(services)), m_timers(timers ? std::move(timers) : TimerFactory(makeMainLoopTimer)),
      m_panel(panel ? std::move(panel) : std::make_unique<RingPanel>()), m_tick(m_timers()), m_trim(m_timers()),
      m_follow(m_timers()), m_load(m_timers())
{
    RingView *v = view();
    QPointer<RingController> self(this);
    v->onClick = [self] {
        if (!self || self->m_s.mode == RingMode::hidden)
            return;
        if (self->m_s.selecting.selection)
            self->commit(*self->m_s.selecting.selection);
        else
            self->close();
    };
    v->onKey = [self](QKeyEvent *event) {
        if (self)
            self->keyPressed(event);
    };
    v->onRightClick = [self] {
        if (self)
            self->rightClicked();
    };
    v->setThumbnail([self](quint32 window) {
        return self && self->m_services.thumbnail ? self->m_services.thumbnail(window) : QImage();
    });
    v->setSmallThumbnail([self](quint32 window) {
        return self && self->m_services.smallThumbnail ? self->m_services.smallThumbnail(window) : QImage();
    });
    // The watchdog took the panel off a stalled main thread: close as Escape does.
    m_panel->onForcedClose = [self] {
        if (self && self->m_s.mode != RingMode::hidden)
            self->close();
    };
    wireInteractions();
}

RingController::~RingController() = default;

RingView *RingController::view() const
{
    return m_panel->ringView();
}

bool RingController::isTicking() const
{
    return m_tick->isActive();
}

bool RingController::isTrimPending() const
{
    return m_trim->isActive();
}

Seconds RingController::now() const
{
    return m_services.now ? m_services.now() : 0;
}

geo::Point RingController::mouseLocation() const
{
    if (m_demoPointer)
        return *m_demoPointer;
    return m_services.mouseLocation ? m_services.mouseLocation() : geo::Point{};
}

void RingController::note(const char *label) const
{
    if (m_services.note)
        m_services.note([label] { return QString::fromLatin1(label); });
}

geo::Point RingController::viewPoint(geo::Point screenPoint) const
{
    return screenPoint - m_panel->frame().origin;
}

geo::Point RingController::ringCenterOnScreen() const
{
    return m_panel->frame().origin + view()->state().ringCenter;
}

void RingController::triggerDown()
{
    switch (Release::press(m_s.mode, m_s.opening.tappedAt, now())) {
    case Release::OnPress::open:
        open();
        return;
    case Release::OnPress::ignore:
        return;
    case Release::OnPress::close:
        close();
        return;
    case Release::OnPress::closeTap: {
        const bool hadSelection = m_s.selecting.selection.has_value();
        close();
        if (hadSelection)
            return;
        if (const std::optional<RingApp> last = m_services.lastApp ? m_services.lastApp() : std::nullopt)
            goBack(*last);
        return;
    }
    }
}

void RingController::openSticky()
{
    if (m_s.mode != RingMode::hidden) {
        close();
        return;
    }
    open();
    if (m_s.mode != RingMode::holding)
        return;
    goSticky();
}

void RingController::goSticky()
{
    m_s.mode = RingMode::sticky;
    makeKey();
    emit opened(true);
}

void RingController::makeKey()
{
    if (!m_panel->makeKey())
        qCWarning(lcController) << "the ring could not take the keyboard; it works with the pointer alone";
}

void RingController::open()
{
    m_s.opening.startMouse = mouseLocation();
    m_s.filling.dragged = m_services.draggedFiles ? m_services.draggedFiles() : QList<QUrl>();
    if (!fill(m_s.opening.startMouse))
        return;
    m_s.opening.openedAt = now();
    m_s.mode = RingMode::holding;
    view()->setNotice(std::nullopt);
    finishOpening();
}

bool RingController::fill(geo::Point point)
{
    AppSource::Contents contents = m_services.contents ? m_services.contents() : AppSource::Contents();
    if (contents.apps.empty() && contents.places.empty())
        return false;
    const QList<platform::ScreenInfo> screens = m_services.screens ? m_services.screens() : QList<platform::ScreenInfo>();
    const std::optional<platform::ScreenInfo> screen = platform::screenAt(screens, point);
    if (!screen) {
        qCWarning(lcController) << "no screen to open the ring on";
        return false;
    }

    const bool dark = m_services.isDark && m_services.isDark();
    m_reduceMotion = m_services.reduceMotion && m_services.reduceMotion();
    QList<RingApp> apps(contents.apps.begin(), contents.apps.end());
    QList<RingApp> tail(contents.places.begin(), contents.places.end());
    if (m_services.actionGroups && !m_s.filling.dragged.isEmpty())
        tail.append(m_services.actionGroups(m_s.filling.dragged, dark));
    SlotBudget::Filled filled = SlotBudget::fill(apps, tail, capacity);
    m_s.filling.apps = std::move(filled.entries);
    m_s.filling.overflow = std::move(filled.overflow);

    const RingLayout layout(int(m_s.filling.apps.size()), m_services.iconScale ? m_services.iconScale() : 1.0);
    const geo::Point center = Placement::center(point, screen->visibleFrame, layout.size);
    m_screen = screen;
    m_panel->configure(layout, *screen, center, m_services.look ? m_services.look(dark) : LookRef(), dark);

    RingView *v = view();
    m_s.filling.windowLayout = m_services.windowLayout ? m_services.windowLayout() : WindowLayout::arc;
    RingFilling::ViewSettings settings;
    settings.windowLayout = m_s.filling.windowLayout;
    settings.showsThumbnails = m_services.showsThumbnails && m_services.showsThumbnails();
    settings.previewWidth = m_services.previewWidth ? m_services.previewWidth() : 280;
    settings.frontmostPID = m_services.frontmostPID ? m_services.frontmostPID() : std::nullopt;
    RingFilling::present(*v, m_s.filling.apps, settings);

    if (m_services.watchExit)
        for (qint32 pid : RingFilling::pids(m_s.filling.apps))
            m_services.watchExit(pid);
    m_s.filling.loaded = {{}, m_lastCounts};
    m_s.filling.windowsLoaded = false;
    m_s.filling.trusted = m_services.isTrusted && m_services.isTrusted();
    v->setWindowCounts(RingFilling::slotCounts(m_s.filling.apps, m_s.filling.loaded.counts));

    m_s.selecting.selection.reset();
    m_s.selecting.expandedApp.reset();
    m_s.selecting.keyFan.reset();
    v->setSelectedApp(std::nullopt);
    v->setSelectedChip(std::nullopt);
    loadWindows();
    loadBadges();
    return true;
}

void RingController::finishOpening()
{
    note("opened");
    m_trim->stop();
    m_panel->setIgnoresMouseEvents(false);
    if (m_screen)
        showShields(*m_screen);
    RingView *v = view();
    v->setReduceMotion(m_reduceMotion);
    const double progress = m_reduceMotion ? 1 : 0;
    v->setProgress(progress);
    m_panel->setBlurAlpha(progress);
    m_panel->orderFrontRegardless();
    makeKey();
    emit opened(false);
    QPointer<RingController> self(this);
    m_tick->start(tickMs, true, [self] {
        if (self)
            self->tick();
    });
}

void RingController::showShields(const platform::ScreenInfo &screen)
{
    QList<platform::ScreenInfo> others = m_services.screens ? m_services.screens() : QList<platform::ScreenInfo>();
    others.removeIf([&](const platform::ScreenInfo &s) { return s.frame == screen.frame; });
    QPointer<RingController> self(this);
    while (m_shields.size() < size_t(others.size())) {
        auto shield = std::make_unique<ClickShield>();
        shield->onClick = [self] {
            if (self && self->m_s.mode != RingMode::hidden)
                self->close();
        };
        m_shields.push_back(std::move(shield));
    }
    for (qsizetype i = 0; i < others.size(); ++i)
        if (!m_shields[size_t(i)]->orderFront(others[i].frame))
            qCWarning(lcController) << "no click shield over" << others[i].name;
}

void RingController::reload(const std::optional<QString> &name, const std::optional<QString> &member)
{
    if (m_s.mode == RingMode::hidden)
        return;
    if (!m_s.interaction.query.isEmpty())
        endSearch();
    if (m_s.selecting.expandedApp)
        foldChips();
    m_s.selecting.selection.reset();
    view()->setSelectedApp(std::nullopt);
    view()->setSelectedChip(std::nullopt);
    if (!fill(ringCenterOnScreen())) {
        close();
        return;
    }
    if (name) {
        for (int i = 0; i < m_s.filling.apps.size(); ++i) {
            if (m_s.filling.apps[i].name != *name)
                continue;
            std::optional<int> chip;
            const std::optional<QList<WindowChip>> fan = member ? chips(i) : std::nullopt;
            if (fan)
                for (int j = 0; j < fan->size() && !chip; ++j)
                    if ((*fan)[j].title() == *member)
                        chip = j;
            if (chip) {
                expand(i, *fan);
                select(RingSelection::window(i, *chip));
            } else {
                select(RingSelection::slot(i));
            }
            break;
        }
    }
    m_s.selecting.heldAt = mouseLocation();
    m_s.mode = RingMode::sticky;
    makeKey();
}

void RingController::appTerminated(qint32 pid)
{
    if (m_s.mode == RingMode::hidden)
        return;
    const auto &busy = m_s.interaction;
    if (busy.menuOpen || busy.pressing || busy.iconDragging || busy.naming || !busy.query.isEmpty()
        || !m_s.filling.dragged.isEmpty())
        return;
    for (const RingApp &app : std::as_const(m_s.filling.apps))
        if (app.pid() == pid) {
            reload(std::nullopt, std::nullopt);
            return;
        }
}

void RingController::thumbnailsChanged()
{
    if (m_s.mode != RingMode::hidden)
        view()->thumbnailsChanged();
}
