// Keys on the open ring: Return, Escape, Command-comma, the arrows over slots and chips, and typing to search
// the ring and the installed apps.
#include "controller/naming.h"
#include "controller/reach.h"
#include "controller/ringcontroller.h"
#include "controller/ringkeys.h"
#include "controller/ringsearch.h"
#include "platform/keymap.h"
#include "platform/registry.h"
#include "ringview/ringview.h"

#include <QKeyEvent>

namespace {

// The keyboard map is asked for at every key, so a layout switched while the ring is open counts
// from the next press.
RingKey keyOf(const QKeyEvent &event)
{
    auto *keyMap = platform::serviceIfInstalled<platform::KeyMap>();
    return RingKeys::fromEvent(event, keyMap ? keyMap->current() : platform::KeyboardMap::standard());
}

} // namespace

// `RingKeys::command` decides what a key means from the state of search and drag; the switch only
// carries it out. Naming comes before that, so while a name is being typed, letters do not reach
// the search.
void RingController::keyPressed(QKeyEvent *event)
{
    if (m_s.mode == RingMode::hidden)
        return;
    const RingKey key = keyOf(*event);
    auto &busy = m_s.interaction;
    if (busy.naming) {
        typeName(key);
        return;
    }
    const bool searching = !busy.query.isEmpty();
    // A press that has not yet become a drag counts as one here, so the same key can call off
    // either.
    const RingKeys::Command command = RingKeys::command(key, searching, busy.iconDragging || busy.pressing.has_value(), busy.query);
    using Kind = RingKeys::Command::Kind;
    switch (command.kind) {
    case Kind::ignore:
        return;
    // Both flags must go: with `pressing` left set, the next key would still be read as pressed
    // during a drag.
    case Kind::cancelDrag:
        busy.pressing.reset();
        busy.iconDragging = false;
        view()->setIconDrag(std::nullopt);
        view()->setNotice(std::nullopt);
        return;
    // With nothing selected the ring stays open.
    case Kind::commit:
        if (m_s.selecting.selection)
            commit(*m_s.selecting.selection);
        return;
    case Kind::openSettings:
        close();
        if (onOpenSettings)
            onOpenSettings();
        return;
    case Kind::step:
        // Nothing found leaves nothing to step through, and `wrapped` must not be given a count of
        // zero.
        if (busy.found.isEmpty())
            return;
        busy.foundIndex = RingKeys::wrapped(busy.foundIndex, command.step, int(busy.found.size()));
        pickFound();
        return;
    // Removing the last letter leaves an empty query, which `search` turns into the end of the
    // search: "ab" becomes "a" and searches again, "a" becomes "" and ends it.
    case Kind::deleteBack:
        busy.query.chop(1);
        search();
        return;
    case Kind::endSearch:
        endSearch();
        return;
    case Kind::close:
        close();
        return;
    case Kind::arrow:
        arrow(key.keyCode);
        return;
    case Kind::type:
        if (m_s.mode == RingMode::holding)
            goSticky();
        busy.query += command.typed;
        search();
        // The typed text itself is never logged.
        if (m_services.note) {
            // Only the count is copied into the closure, so the query cannot reach the log through
            // it.
            const qsizetype letters = busy.query.size();
            m_services.note([letters] { return QStringLiteral("typed (%1 letters)").arg(letters); });
        }
        return;
    }
}

// Starts over for the whole query each time. Matches on the ring are kept as slot indexes;
// installed apps outside it are fanned out as chips at slot 0 and kept as chip indexes. The first
// match is then selected.
void RingController::search()
{
    auto &busy = m_s.interaction;
    if (busy.query.isEmpty()) {
        endSearch();
        return;
    }
    if (m_s.mode == RingMode::hidden || m_s.filling.apps.isEmpty())
        return;
    const RingSearch::Result result = RingSearch::search(
        m_s.filling.apps, m_interactions.installedApps ? m_interactions.installedApps() : std::vector<AppSearch::Candidate>{}, busy.query);
    busy.found.clear();
    for (const RingSearch::Found &found : result.found)
        busy.found << FoundEntry{found.kind == RingSearch::Found::Kind::ring ? FoundEntry::Where::ring : FoundEntry::Where::other,
                                 found.index};
    busy.foundIndex = 0;
    RingView *v = view();
    v->setDimmedApps(result.dimmed);
    v->setSearchText(busy.query);
    v->setSearchFound(!busy.found.isEmpty());
    // The previous fan goes first, so chips of an earlier query do not linger when this one has no
    // extras.
    if (m_s.selecting.expandedApp)
        foldChips();
    if (!result.extras.isEmpty()) {
        QList<WindowChip> chips;
        for (const RingApp &app : result.extras)
            chips << WindowChip(app);
        // Slot 0 exists, since an empty ring returned above. `pickFound` selects these chips under
        // the same slot, so the two must agree.
        expand(0, chips);
    }
    // Remembers where the pointer rests, so that `searchMoved` leaves the keyboard's pick alone
    // until the pointer really moves.
    busy.searchMouse = mouseLocation();
    pickFound();
}

// After a search without matches the index is 0 and the list empty, so the range test also clears
// the old selection.
void RingController::pickFound()
{
    const auto &busy = m_s.interaction;
    if (busy.foundIndex < 0 || busy.foundIndex >= busy.found.size()) {
        clearSelection();
        return;
    }
    const FoundEntry &found = busy.found.at(busy.foundIndex);
    select(found.where == FoundEntry::Where::ring ? RingSelection::slot(found.index) : RingSelection::window(0, found.index));
}

// Folds whatever fan is open, not just the search's extras. `foundIndex` may keep its old value,
// as the list is empty and the next search that fills it sets the index to 0.
void RingController::endSearch()
{
    auto &busy = m_s.interaction;
    busy.query.clear();
    busy.found.clear();
    view()->setDimmedApps({});
    view()->setSearchText(std::nullopt);
    if (m_s.selecting.expandedApp)
        foldChips();
    clearSelection();
}

// Lets the pointer choose among the matches only; anything else under it leaves the pick as it is.
void RingController::searchMoved(geo::Point mouse)
{
    auto &busy = m_s.interaction;
    // Measured from the last accepted point, not the last event: jitter is ignored, yet a slow
    // drift adds up until it passes the radius.
    if (mouse.distance(busy.searchMouse) <= holdRadius)
        return;
    busy.searchMouse = mouse;
    const geo::Point v = viewPoint(mouse);
    const RingViewState &s = view()->state();
    const double reach = Reach::of(m_s.mode);
    std::optional<FoundEntry> key;
    if (m_s.selecting.expandedApp)
        if (const std::optional<int> chip = view()->chipIndex(v, reach))
            key = FoundEntry{FoundEntry::Where::other, *chip};
    if (!key) {
        if (v.distance(s.ringCenter) > s.layout.outerRadius() + reach)
            return;
        const std::optional<int> slot = Reach::appSelection(mouse, ringCenterOnScreen(), s.layout, m_s.mode, m_s.opening.startMouse);
        if (!slot)
            return;
        key = FoundEntry{FoundEntry::Where::ring, *slot};
    }
    // With slots 2 and 5 found, pointing at slot 5 gives index 1 and selects it; pointing at slot
    // 3 gives -1 and changes nothing.
    if (const qsizetype index = busy.found.indexOf(*key); index >= 0) {
        busy.foundIndex = int(index);
        pickFound();
    }
}

// `RingKeys::arrow` works out the move from the selection and the fan; this applies it. The
// starting slot is that of the previous app, else of the frontmost one, else slot 0.
void RingController::arrow(int keyCode)
{
    const QList<RingApp> &apps = m_s.filling.apps;
    auto &selecting = m_s.selecting;
    int start = 0;
    const auto slotOf = [&](std::optional<qint32> pid) -> std::optional<int> {
        // Without this test an unknown process would equal the first slot that has no process, as
        // two empty optionals compare equal.
        if (!pid)
            return std::nullopt;
        for (int i = 0; i < apps.size(); ++i)
            if (apps[i].pid() == pid)
                return i;
        return std::nullopt;
    };
    if (const std::optional<int> previous = slotOf(m_services.previousPID ? m_services.previousPID() : std::nullopt))
        start = *previous;
    else if (const std::optional<int> front = slotOf(view()->state().frontmostPID))
        start = *front;
    const std::optional<RingSelection> &selection = selecting.selection;
    const RingKeys::ArrowMove move = RingKeys::arrow(
        keyCode, int(apps.size()), selection ? std::optional(selection->app) : std::nullopt,
        selection ? selection->chip : std::nullopt, start, view()->chipsInKeyOrder(), view()->chipsAreInColumn());
    if (!move.acts)
        return;
    if (move.clearKeyFan)
        selecting.keyFan.reset();
    if (move.collapse && selecting.expandedApp)
        foldChips();
    if (move.fanOut) {
        select(RingSelection::slot(move.slot));
        selecting.keyFan = move.slot;
        // When the slot has no chips, or its windows are not loaded yet, the selection stays on
        // the slot itself, while `keyFan` still names it.
        if (const std::optional<QList<WindowChip>> fan = chips(move.slot); fan && !fan->isEmpty()) {
            expand(move.slot, *fan);
            const std::optional<int> nearest = view()->chipNearestApp();
            select(nearest ? RingSelection::window(move.slot, *nearest) : RingSelection::slot(move.slot));
        }
    } else {
        select(move.chip ? RingSelection::window(move.slot, *move.chip) : RingSelection::slot(move.slot));
    }
    selecting.heldAt = mouseLocation();
}

// Requires `busy.naming` to be set, as it is dereferenced at once; `keyPressed` checks that before
// calling.
void RingController::typeName(const RingKey &key)
{
    auto &busy = m_s.interaction;
    const Naming::Outcome outcome = Naming::type(*busy.naming, key);
    using Kind = Naming::Outcome::Kind;
    switch (outcome.kind) {
    case Kind::ignored:
        return;
    case Kind::edited:
        busy.naming = outcome.text;
        view()->setNamingText(outcome.text);
        return;
    // The text stays as it was and naming goes on.
    case Kind::refused:
        if (m_interactions.drops.beep)
            m_interactions.drops.beep();
        return;
    // The waiting closure is dropped without being called, so a cancelled name stores nothing.
    case Kind::cancelled:
        busy.naming.reset();
        busy.namingDone = nullptr;
        view()->setNamingText(std::nullopt);
        return;
    case Kind::accepted: {
        // Taken out before the naming state is cleared, and called only afterwards, so that `done`
        // finds naming finished and may start another without having it wiped here.
        const auto done = std::move(busy.namingDone);
        busy.naming.reset();
        busy.namingDone = nullptr;
        view()->setNamingText(std::nullopt);
        if (done)
            done(outcome.text);
        // Comes after `done`, so the refill sees whatever that stored under the new name.
        reload(outcome.text, std::nullopt);
        return;
    }
    }
}
