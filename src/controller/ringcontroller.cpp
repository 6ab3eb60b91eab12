/*
 * Runs the ring through the modes hidden, holding and sticky. A press or release is timed, handed
 * to the Release functions for a verdict, and turned into open, goSticky, commit or close. Opening
 * fills the slots first and starts the tick only when there is something to show. close() empties
 * the record that the parts share, so whatever a pick still needs is copied before it. The trim
 * timer runs from a close until its second pass, or until the next opening stops it.
 */
#include "controller/ringcontroller.h"

#include "controller/logging.h"
#include "controller/release.h"
#include "controller/ringfilling.h"
#include "ringview/ringpanel.h"
#include "ringview/ringview.h"

#include <QKeyEvent>
#include <QPointer>

// Each part is handed its own slice of the inputs; the inputs live here, as long as the parts.
RingController::RingController(RingControllerInputs inputs, QObject *parent)
    : QObject(parent), m_in(std::move(inputs)), m_core(m_in.world.core, *m_in.panel), m_tick(m_in.timers()),
      m_trim(m_in.timers()), m_commits(m_in.world.picks, m_core.state().filling.loaded.windows, m_in.timers),
      m_fans(m_core, m_in.interactions.fans, m_in.timers, m_in.runner),
      m_menus(m_core, *this, m_fans, m_in.interactions),
      m_keyboard(m_core, *this, m_fans, m_menus, m_in.interactions, m_in.world.picks.previousPID),
      m_presses(m_core, *this, m_fans, m_in.interactions.stores, m_in.startFileDrag),
      m_drops(m_core, *this, m_in.interactions.drops, m_in.world.opening.actionGroups),
      m_opening(m_core, *this, m_fans, m_in.world.opening, m_in.capacity), m_staging(m_core, m_menus)
{
    wire();
}

RingController::~RingController() = default;

// The one wiring: the view's input and the panel's watchdog reach the controller and its parts.
void RingController::wire()
{
    RingView *v = &m_core.view();
    connect(v, &RingView::keyPressed, this, [this](QKeyEvent *event) { m_keyboard.keyPressed(event); });
    connect(v, &RingView::rightClicked, this, [this] { m_menus.rightClicked(); });
    connect(v, &RingView::pressed, this, [this] { m_presses.pressed(); });
    connect(v, &RingView::released, this, [this] { m_presses.released(); });
    connect(v, &RingView::fileDragMoved, this, [this](geo::Point point) { m_presses.fileDragMoved(point); });
    connect(v, &RingView::dragEnded, this, [this] { m_drops.draggedChanged({}); });
    // The view asks what a drop would do; these live as long as the view, which the controller owns.
    v->drops().dropOperation = [this](const QList<QUrl> &urls) { return m_drops.dropOperation(urls); };
    v->drops().performDrop = [this](const QList<QUrl> &urls) { return m_drops.drop(urls); };
    v->drops().acceptPromises = [this](const QList<QUrl> &placeholders) { return m_drops.promisedDrop(placeholders); };
    // The watchdog took the panel off a stalled main thread: close as Escape does.
    connect(&m_core.panel(), &RingPanel::forcedClose, this, [this] {
        // An already hidden ring is left alone; closing it again would count up the session and
        // restart the memory trim.
        if (m_core.state().mode != RingMode::hidden)
            close();
    });
}

bool RingController::fill(geo::Point point)
{
    // A failed filling announces no processes. Callers must check the result: open() then leaves
    // the ring hidden, and reload() closes it.
    if (!m_opening.fill(point))
        return false;
    for (qint32 pid : RingFilling::pids(m_core.state().filling.apps))
        emit watchExit(pid);
    return true;
}

bool RingController::isTicking() const
{
    return m_tick->isActive();
}

bool RingController::isTrimPending() const
{
    return m_trim->isActive();
}

void RingController::triggerDown(std::optional<quint32> eventTime)
{
    auto &s = m_core.record();
    const Release::Moment now{m_core.now(), eventTime};
    std::optional<Seconds> sinceTap;
    // Only a tap leaves this time behind and close() clears it, so a ring that became sticky in
    // another way gives no interval and a press on it just closes.
    if (s.opening.tappedAt)
        sinceTap = Release::between({*s.opening.tappedAt, s.opening.tappedByEvent}, now);
    switch (Release::press(s.mode, sinceTap)) {
    case Release::OnPress::open:
        open();
        // The event time is stored after open(), which resets it, and only if the ring did open;
        // with nothing to show the mode is still hidden.
        if (s.mode != RingMode::hidden)
            s.opening.openedByEvent = eventTime;
        return;
    case Release::OnPress::ignore:
        return;
    case Release::OnPress::close:
        close();
        return;
    case Release::OnPress::closeTap: {
        // Read before close() takes the ring's state down. With a slot selected, the second press
        // only closes and does not switch back.
        const bool hadSelection = s.selecting.selection.has_value();
        close();
        if (hadSelection)
            return;
        const std::optional<RingApp> last = m_in.world.picks.lastApp();
        if (!last)
            return;
        // A switchBack closure replaces the whole default route: picked() is not emitted and the
        // app is neither opened nor followed from here.
        if (m_in.switchBack) {
            (*m_in.switchBack)(*last);
            return;
        }
        emit picked();
        m_commits.goBack(*last);
        return;
    }
    }
}

void RingController::openSticky()
{
    if (m_core.state().mode != RingMode::hidden) {
        close();
        return;
    }
    open();
    // The opening may have found nothing to show. Going sticky then would mark a ring as open that
    // has no slots and no running tick.
    if (m_core.state().mode != RingMode::holding)
        return;
    goSticky();
}

void RingController::goSticky()
{
    m_core.setMode(RingMode::sticky);
    m_core.makeKey();
    // After openSticky() listeners hear opened twice, first false from finishOpening() and then
    // true from here.
    emit opened(true);
}

void RingController::open()
{
    auto &s = m_core.record();
    s.opening.startMouse = m_core.mouseLocation();
    s.filling.dragged = m_in.world.opening.draggedFiles();
    // Both callers come here with a hidden ring, so returning before the mode is set leaves it
    // hidden, with no tick started.
    if (!fill(s.opening.startMouse))
        return;
    s.opening.openedAt = m_core.now();
    s.opening.openedByEvent.reset(); // the trigger's press sets it; openSticky and the others have none
    s.mode = RingMode::holding;
    m_core.setNotice(std::nullopt);
    finishOpening();
}

void RingController::rehearseOpening()
{
    // The rehearsal fills and draws through the same core as a real opening, so it must not run
    // while a ring is showing.
    if (m_core.state().mode != RingMode::hidden)
        return;
    m_opening.rehearse();
    m_in.world.core.relieveMemory();
}

void RingController::finishOpening()
{
    m_core.note("opened");
    // A trim left over from the last close would otherwise come due while this ring is open.
    m_trim->stop();
    RingPanel &panel = m_core.panel();
    panel.setIgnoresMouseEvents(false);
    const auto &opening = m_core.state().opening;
    if (opening.screen)
        m_opening.showShields(*opening.screen);
    m_core.view().setReduceMotion(opening.reduceMotion);
    // With reduced motion the ring starts at full progress and there is no fade; otherwise it
    // starts at 0.
    m_core.setProgress(opening.reduceMotion ? 1 : 0);
    panel.orderFrontRegardless();
    m_core.makeKey();
    emit opened(false);
    QPointer<RingController> self(this);
    m_tick->start(tickMs, true, [self] {
        if (self)
            self->tick();
    });
}

void RingController::reload(const std::optional<QString> &name, const std::optional<QString> &member)
{
    auto &s = m_core.record();
    if (s.mode == RingMode::hidden)
        return;
    if (const Busy::Search *search = s.search(); search && !search->query.isEmpty())
        m_core.endSearch();
    if (s.selecting.expandedApp)
        m_core.foldChips();
    // The selection and the open fan hold indices into the old slots, so both go before the refill
    // changes what those indices mean.
    m_core.clearSelection();
    // The old centre is used, not the pointer, so the ring stays where it is.
    if (!fill(m_core.ringCenterOnScreen())) {
        close();
        return;
    }
    if (name) {
        for (int i = 0; i < s.filling.apps.size(); ++i) {
            if (s.filling.apps[i].name != *name)
                continue;
            std::optional<int> chip;
            const std::optional<QList<WindowChip>> fan = member ? m_fans.chips(i) : std::nullopt;
            if (fan)
                for (int j = 0; j < fan->size() && !chip; ++j)
                    if ((*fan)[j].title() == *member)
                        chip = j;
            // The first slot with the name wins, and in it the first chip titled as the member. If
            // the slot has no such chip, the slot alone is selected; if no slot has the name,
            // nothing is.
            if (chip) {
                m_fans.expand(i, *fan);
                m_core.select(RingSelection::window(i, *chip));
            } else {
                m_core.select(RingSelection::slot(i));
            }
            break;
        }
    }
    s.selecting.heldAt = m_core.mouseLocation();
    s.mode = RingMode::sticky;
    m_core.makeKey();
}

void RingController::appTerminated(qint32 pid)
{
    const auto &s = m_core.record();
    // A search, a drag or other interaction in progress is not interrupted by a refill, so the
    // ended app stays on show for now.
    if (s.mode == RingMode::hidden || s.isBusy())
        return;
    for (const RingApp &app : std::as_const(s.filling.apps))
        if (app.pid() == pid) {
            reload(std::nullopt, std::nullopt);
            // The loop must end here: the reload has replaced the list it was walking.
            return;
        }
}

void RingController::thumbnailsChanged()
{
    if (m_core.state().mode != RingMode::hidden)
        m_core.view().thumbnailsChanged();
}

void RingController::triggerUp(std::optional<quint32> eventTime)
{
    auto &s = m_core.record();
    const bool leftDown = m_in.world.core.leftButtonDown();
    const Release::Moment now{m_core.now(), eventTime};
    // For example, a press at 1000 ms and a release at 1200 ms make 0.2 s, below the 0.28 s of a
    // tap, so with no selection and no button down the ring turns sticky.
    const Seconds sinceOpen = Release::between({s.opening.openedAt, s.opening.openedByEvent}, now);
    switch (Release::release(s.mode, leftDown, s.selecting.selection.has_value(), sinceOpen)) {
    case Release::OnRelease::ignore:
        return;
    case Release::OnRelease::sticky:
        goSticky();
        return;
    case Release::OnRelease::commit:
        commit(*s.selecting.selection);
        return;
    case Release::OnRelease::tap:
        goSticky();
        // The double tap is measured from this release, not from the press: let go at 1200 ms, a
        // press at 1500 ms comes 0.3 s later, within the 0.35 s window.
        s.opening.tappedAt = now.handled;
        s.opening.tappedByEvent = eventTime;
        return;
    case Release::OnRelease::close:
        close();
        return;
    }
}

void RingController::commit(const RingSelection &selection)
{
    const auto &s = m_core.record();
    // A selection made before the ring was refilled may name a slot or chip that is gone: close, do nothing.
    const bool slotExists = selection.app >= 0 && selection.app < s.filling.apps.size();
    const QList<WindowChip> &shown = m_core.chips();
    const bool chipExists = !selection.chip || (*selection.chip >= 0 && *selection.chip < shown.size());
    if (!slotExists || !chipExists) {
        qCWarning(lcController) << "the selection names no slot or chip any more; nothing is done";
        close();
        return;
    }
    // The slot, chip and screen are copied because close() clears the lists they come from. The
    // selection passed in may itself sit in the record, so it too is read only before the close.
    const RingApp app = s.filling.apps[selection.app];
    const std::optional<WindowChip> chip = selection.chip ? std::optional<WindowChip>(shown[*selection.chip]) : std::nullopt;
    const std::optional<platform::ScreenInfo> screen = s.opening.screen;
    const platform::ModifierFlags flags = m_in.world.core.modifierFlags();
    const std::optional<qint32> frontmost = s.shown.frontmostPID;
    const bool trusted = s.filling.trusted;

    m_core.note("picked");
    close();
    emit picked();

    // Only a running app can be the current one; for others the plan gets no pick action.
    std::optional<CurrentAppPick> pickAction;
    if (app.running)
        pickAction = action(m_in.world.picks.currentAppPick(), app.running->pid, frontmost);
    const CommitPlan plan = planCommit(app, chip ? &chip->kind : nullptr, flags.testFlag(platform::Modifier::shift),
                                       pickAction, trusted, screen.has_value());
    m_commits.carryOut(plan, app, chip, screen);
}

void RingController::close()
{
    auto &s = m_core.record();
    m_core.note("closing");
    s.mode = RingMode::hidden;
    // Forgotten on each close, so that an old tap cannot turn a press on a later sticky ring into
    // a switch back.
    s.opening.tappedAt.reset();
    s.opening.tappedByEvent.reset();
    s.selecting.heldAt.reset();
    s.interaction = Busy::Idle{};
    RingView &v = m_core.view();
    m_core.setIconDrag(std::nullopt);
    m_core.showNaming(std::nullopt);
    v.setDimmedApps({});
    v.setSearchText(std::nullopt);
    // Counts up at each close, so anything that kept the old number can tell that its filling is
    // over.
    ++s.filling.session;
    m_tick->stop();
    m_fans.stop();
    m_core.panel().orderOut();
    m_opening.hideShields();
    m_core.hideChips();
    m_in.world.core.releaseCaches();
    trimMemory();
    v.setApps({});
    s.filling.apps.clear();
    s.filling.overflow.clear();
    s.filling.dragged.clear();
    s.filling.loaded.windows.clear();
}

void RingController::trimMemory()
{
    QPointer<RingController> self(this);
    // Both passes share this one timer, so a single stop() cancels whichever is waiting. Each also
    // checks the mode again before it gives memory back.
    m_trim->start(trimFirstMs, false, [self] {
        if (!self || self->m_core.state().mode != RingMode::hidden)
            return;
        self->m_in.world.core.relieveMemory();
        self->m_core.note("trimmed (0.5 s)");
        // Started from within the first pass, so the second comes 500 + 15000 ms after the close,
        // the 15.5 s of its note. The notes are fixed text and must be changed along with the
        // constants.
        self->m_trim->start(trimSecondMs, false, [self] {
            if (!self || self->m_core.state().mode != RingMode::hidden)
                return;
            self->m_in.world.core.relieveMemory();
            self->m_core.note("trimmed (15.5 s)");
        });
    });
}
