#pragma once

#include "controller/controllerservices.h"
#include "controller/controllerstate.h"
#include "controller/selection.h"
#include "ringview/chips/windowchip.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class RingPanel;
class RingView;

// The core every part of the ring controller works on: the one state record, the panel with its view, and
// the few operations all parts share. What the ring shows goes through the core, which keeps it in the record
// (the chips as they were laid out included) and pushes it to the view; the parts read what is shown from
// the core, never from the view, and ask the core the chips' geometry.
//
// The record is read by every part; a part changes the shared state only through the accessors below. What
// only one part keeps (its timers, its loads, the pictures it waits for) is that part's own.
class RingCore final {
public:
    RingCore(const RingControllerServices::Core &world, RingPanel &panel);
    ~RingCore();

    const ControllerState &state() const { return m_s; }
    // The controller's own handle on the whole record (it opens, ticks and closes the ring).
    ControllerState &record() { return m_s; }

    // Shared state, one accessor each.
    Interaction &interaction() { return m_s.interaction; }
    // The search in progress, also under a press or a file dragged out; null when there is none.
    Busy::Search *search() { return m_s.search(); }
    ControllerState::Filling &filling() { return m_s.filling; }
    void setMode(RingMode mode) { m_s.mode = mode; }
    // The selection stays until the pointer has moved away from where it is now.
    void holdSelection() { m_s.selecting.heldAt = mouseLocation(); }
    void setKeyFan(std::optional<int> slot) { m_s.selecting.keyFan = slot; }
    // Where the ring went and how it shows windows, decided by a filling.
    void placed(const ControllerState::Shown &shown);

    Seconds now() const { return m_world.now(); }
    // The pointer as a screen point: the staged one while a script sets it, else the real one.
    geo::Point mouseLocation() const;
    void setStagedPointer(std::optional<geo::Point> point) { m_stagedPointer = point; }
    geo::Point viewPoint(geo::Point screenPoint) const { return screenPoint - m_s.shown.panelOrigin; }
    geo::Point ringCenterOnScreen() const { return m_s.shown.panelOrigin + m_s.shown.ringCenter; }
    // The pointer lies in the ring's hole.
    bool isInMiddle() const;
    void note(const char *label) const;
    void note(const std::function<QString()> &label) const { m_world.note(label); }

    // The selection, mirrored in the view's selected slot and chip; a change is felt and noted.
    void select(const std::optional<RingSelection> &selection);
    void clearSelection() { select(std::nullopt); }
    // The slot shown selected while an icon is dragged, the selection itself unchanged.
    void showSelectedSlot(std::optional<int> slot);

    // The chips: shown beside `slot` (laid out by the view and kept here as laid out), folded, and asked.
    void showChips(const QList<WindowChip> &chips, int slot, bool inOrder);
    // The expanded slot's chips go away.
    void foldChips();
    // The chips go from the screen, the expanded slot left for the next filling to reset (a close).
    void hideChips();
    const QList<WindowChip> &chips() const { return m_chips; }
    Selection::Chips chipsOnScreen() const;
    std::optional<int> chipAt(geo::Point viewPoint, double reach) const;
    std::optional<int> chipNearestSlot() const;
    QList<int> chipsInKeyOrder() const;
    bool chipsInColumn() const;
    bool chipsOnArc() const;
    int memberChipCount() const;
    int arcInsertion(geo::Point viewPoint) const;
    geo::Rect chipsBounds() const;

    // The search's looks: the text typed, whether it found anything, the slots it dims.
    void showSearch(const std::optional<QString> &text, bool found, const QSet<int> &dimmed);
    // The search ends: the typed text and the dimming go, the chips fold, nothing is selected.
    void endSearch();
    void showNaming(const std::optional<QString> &text, qsizetype caret = -1, qsizetype anchor = -1);
    void setWindowCounts(const QList<int> &counts);
    void setBadges(const QList<std::optional<QString>> &badges);
    void setDesktopPicture(const QImage &picture);
    void setNotice(const std::optional<QString> &notice);
    void setIconDrag(const std::optional<IconDrag> &drag);
    void setProgress(double progress);
    // Draws what is pending now (before a menu takes the event loop).
    void displayNow();
    // Starts dragging a file out of the ring from the held press.
    void beginFileDrag(const QUrl &file);
    // The open ring takes the keyboard (said in the log when it cannot).
    void makeKey() const;

    RingPanel &panel() const { return m_panel; }
    RingView &view() const;

private:
    const RingControllerServices::Core &m_world;
    RingPanel &m_panel;
    ControllerState m_s;
    QList<WindowChip> m_chips; // as the view laid them out when they were shown; empty when folded
    std::optional<geo::Point> m_stagedPointer;
};
