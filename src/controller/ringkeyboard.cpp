/*
 * Turns key presses and pointer moves on the open ring into changes of the core's state. A key
 * goes to the naming field if a name is being typed; otherwise the command table decides, and the
 * command is carried out here or passed to the ring's actions. Typing and deleting rerun the
 * search over the ring and the installed apps, which rebuilds the result list, shows extra apps as
 * chips beside slot 0 and selects the current result. Keys and pointer share that list and its
 * current index.
 */
#include "controller/ringkeyboard.h"

#include "controller/reach.h"
#include "controller/ringactions.h"
#include "controller/ringcore.h"
#include "controller/ringfans.h"
#include "controller/ringkeys.h"
#include "controller/ringmenus.h"
#include "controller/ringsearch.h"
#include "controller/selection.h"
#include "controller/ringcontrollerinputs.h"

#include <QKeyEvent>

RingKeyboard::RingKeyboard(RingCore &core, RingActions &ring, RingFans &fans, RingMenus &menus,
                           const RingInteractions &world, const std::function<std::optional<qint32>()> &previousPID)
    : m_core(core), m_ring(ring), m_fans(fans), m_menus(menus), m_installedApps(world.installedApps),
      m_keyboardMap(world.keyboardMap), m_previousPID(previousPID)
{
}

void RingKeyboard::keyPressed(QKeyEvent *event)
{
    const auto &s = m_core.state();
    if (s.mode == RingMode::hidden)
        return;
    const RingKey key = RingKeys::fromEvent(*event, m_keyboardMap());
    // Naming comes before the command table, so letters, Return and Escape reach the name and
    // neither start a search nor close the ring.
    if (s.naming()) {
        m_menus.typeName(key);
        return;
    }
    const Busy::Search *current = s.search();
    const QString query = current ? current->query : QString();
    const Busy::Pressing *press = s.pressing();
    const RingKeys::Command command = RingKeys::command(key, !query.isEmpty(), press != nullptr, query);
    using Kind = RingKeys::Command::Kind;
    switch (command.kind) {
    case Kind::ignore:
        return;
    case Kind::cancelDrag: {
        // The drag ends; a search it was made in goes on.
        std::optional<Busy::Search> search = press ? press->search : std::nullopt;
        // The search was copied out of the press beforehand, because this assignment replaces the
        // interaction.
        m_core.interaction() = search ? Interaction(std::move(*search)) : Interaction(Busy::Idle{});
        m_core.setIconDrag(std::nullopt);
        m_core.setNotice(std::nullopt);
        return;
    }
    case Kind::commit:
        if (s.selecting.selection)
            m_ring.commit(*s.selecting.selection);
        return;
    case Kind::openSettings:
        m_ring.close();
        m_ring.requestSettings();
        return;
    case Kind::step: {
        Busy::Search *search = m_core.search();
        if (!search || search->found.isEmpty())
            return;
        // Stepping wraps: with three results, a step of 1 from index 2 gives 0, and a step of -1
        // from index 0 gives 2.
        search->foundIndex = RingKeys::wrapped(search->foundIndex, command.step, int(search->found.size()));
        pickFound();
        return;
    }
    case Kind::deleteBack:
        if (Busy::Search *search = m_core.search())
            search->query.chop(1);
        // Searches again with the shorter query. When the last letter has gone, the query is empty
        // and the call ends the search instead.
        this->search();
        return;
    case Kind::endSearch:
        m_core.endSearch();
        return;
    case Kind::close:
        m_ring.close();
        return;
    case Kind::arrow:
        arrow(key.keyCode);
        return;
    case Kind::type: {
        // The first typed letter turns a held ring sticky before the search starts.
        if (s.mode == RingMode::holding)
            m_ring.goSticky();
        Busy::Search *search = m_core.search();
        if (!search) {
            m_core.interaction() = Busy::Search{};
            search = m_core.search();
        }
        // The pointer was fetched again after a new search was stored, so the text goes into the
        // search held by the interaction and not into a temporary one.
        search->query += command.typed;
        const qsizetype letters = search->query.size();
        this->search();
        // The typed text itself is never logged.
        m_core.note([letters] { return QStringLiteral("typed (%1 letters)").arg(letters); });
        return;
    }
    }
}

void RingKeyboard::search()
{
    const auto &s = m_core.state();
    Busy::Search *search = m_core.search();
    if (!search || search->query.isEmpty()) {
        m_core.endSearch();
        return;
    }
    if (s.mode == RingMode::hidden || s.filling.apps.isEmpty())
        return;
    const RingSearch::Result result = RingSearch::search(s.filling.apps, m_installedApps(), search->query);
    // The results are rebuilt from scratch for each query, and the current one goes back to the
    // first. A `ring` entry holds a slot index, an `other` entry the index of a chip beside slot
    // 0.
    search->found.clear();
    for (const RingSearch::Found &found : result.found)
        search->found << FoundEntry{found.kind == RingSearch::Found::Kind::ring ? FoundEntry::Where::ring : FoundEntry::Where::other,
                                    found.index};
    search->foundIndex = 0;
    m_core.showSearch(search->query, !search->found.isEmpty(), result.dimmed);
    // Old chips fold first: expanding a slot that is already fanned out shows nothing new, so the
    // chips of the previous query would stay beside slot 0.
    if (s.selecting.expandedApp)
        m_core.foldChips();
    if (!result.extras.isEmpty()) {
        QList<WindowChip> chips;
        for (const RingApp &app : result.extras)
            chips << WindowChip(app);
        m_fans.expand(0, chips);
    }
    // Remembers where the pointer rests, so that a small jitter does not take the choice away from
    // the keyboard; `searchMoved` acts only beyond the hold radius from here.
    search->searchMouse = m_core.mouseLocation();
    pickFound();
}

void RingKeyboard::pickFound()
{
    const Busy::Search *search = m_core.state().search();
    // An empty result list also ends up here, since index 0 is then already past the end, and the
    // selection is cleared.
    if (!search || search->foundIndex < 0 || search->foundIndex >= search->found.size()) {
        m_core.clearSelection();
        return;
    }
    const FoundEntry &found = search->found.at(search->foundIndex);
    m_core.select(found.where == FoundEntry::Where::ring ? RingSelection::slot(found.index) : RingSelection::window(0, found.index));
}

void RingKeyboard::searchMoved(geo::Point mouse)
{
    const auto &s = m_core.state();
    Busy::Search *search = m_core.search();
    if (!search || mouse.distance(search->searchMouse) <= Selection::holdRadius)
        return;
    // The reference point moves along, so the next change again needs a move of more than the hold
    // radius from this position.
    search->searchMouse = mouse;
    const geo::Point v = m_core.viewPoint(mouse);
    const auto &shown = s.shown;
    const double reach = Reach::of(s.mode);
    std::optional<FoundEntry> key;
    // Chips are tried before slots, so where a chip lies within reach it wins over the slot behind
    // it.
    if (s.selecting.expandedApp)
        if (const std::optional<int> chip = m_core.chipAt(v, reach))
            key = FoundEntry{FoundEntry::Where::other, *chip};
    if (!key) {
        if (v.distance(shown.ringCenter) > shown.layout.outerRadius() + reach)
            return;
        const std::optional<int> slot =
            Reach::appSelection(mouse, m_core.ringCenterOnScreen(), shown.layout, s.mode, s.opening.startMouse);
        if (!slot)
            return;
        key = FoundEntry{FoundEntry::Where::ring, *slot};
    }
    // Only entries of the result list can be picked. Over a slot that does not match the query,
    // the current result stays as it is.
    if (const qsizetype index = search->found.indexOf(*key); index >= 0) {
        search->foundIndex = int(index);
        pickFound();
    }
}

void RingKeyboard::arrow(int keyCode)
{
    const auto &s = m_core.state();
    const QList<RingApp> &apps = s.filling.apps;
    const auto &selecting = s.selecting;
    int start = 0;
    const auto slotOf = [&](std::optional<qint32> pid) -> std::optional<int> {
        if (!pid)
            return std::nullopt;
        for (int i = 0; i < apps.size(); ++i)
            if (apps[i].pid() == pid)
                return i;
        return std::nullopt;
    };
    // The arrows begin at the slot of the previously active app, else at that of the frontmost
    // app, else at slot 0.
    if (const std::optional<int> previous = slotOf(m_previousPID()))
        start = *previous;
    else if (const std::optional<int> front = slotOf(s.shown.frontmostPID))
        start = *front;
    const std::optional<RingSelection> &selection = selecting.selection;
    const RingKeys::ArrowMove move = RingKeys::arrow(
        keyCode, int(apps.size()), selection ? std::optional(selection->app) : std::nullopt,
        selection ? selection->chip : std::nullopt, start, m_core.chipsInKeyOrder(), m_core.chipsInColumn());
    if (!move.acts)
        return;
    // The move is applied in a fixed order: forget the keyboard fan, fold the chips, then select,
    // so that folding does not come after the new selection.
    if (move.clearKeyFan)
        m_core.setKeyFan(std::nullopt);
    if (move.collapse && selecting.expandedApp)
        m_core.foldChips();
    // The slot is selected and marked as the keyboard's fan before its chips are asked for. If
    // there are none yet, both remain, and the slot itself stays selected. Otherwise the chip
    // nearest the slot is selected once the chips are shown.
    if (move.fanOut) {
        m_core.select(RingSelection::slot(move.slot));
        m_core.setKeyFan(move.slot);
        if (const std::optional<QList<WindowChip>> fan = m_fans.chips(move.slot); fan && !fan->isEmpty()) {
            m_fans.expand(move.slot, *fan);
            const std::optional<int> nearest = m_core.chipNearestSlot();
            m_core.select(nearest ? RingSelection::window(move.slot, *nearest) : RingSelection::slot(move.slot));
        }
    } else {
        m_core.select(move.chip ? RingSelection::window(move.slot, *move.chip) : RingSelection::slot(move.slot));
    }
    m_core.holdSelection();
}
