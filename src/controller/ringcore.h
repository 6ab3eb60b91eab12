#pragma once

#include "controller/controllerstate.h"
#include "controller/ringcontrollerinputs.h"
#include "controller/selection.h"

#include <QString>

#include <functional>
#include <optional>

class RingPanel;
class RingView;

// The core every part of the ring controller works on: its inputs, the one state record, the panel with its
// view, and the few operations all parts share. What the ring shows goes through the setters here, which
// keep the record and the view together; no part reads the view back.
class RingCore final {
public:
    explicit RingCore(RingControllerInputs inputs);
    ~RingCore();

    RingControllerInputs in;
    ControllerState s;

    RingPanel &panel() const { return *in.panel; }
    RingView &view() const;

    Seconds now() const { return in.world.now(); }
    // The pointer as a screen point: the staged one while a script sets it, else the real one.
    geo::Point mouseLocation() const;
    geo::Point viewPoint(geo::Point screenPoint) const { return screenPoint - s.shown.panelOrigin; }
    geo::Point ringCenterOnScreen() const { return s.shown.panelOrigin + s.shown.ringCenter; }
    // The chips on screen as the tick's decision reads them: the view's hit test and their frames.
    Selection::Chips chipsOnScreen() const;
    // The pointer lies in the ring's hole.
    bool isInMiddle() const;
    void note(const char *label) const;
    void note(const std::function<QString()> &label) const { in.world.note(label); }

    // The selection, mirrored in the view's selected slot and chip; a change is felt and noted.
    void select(const std::optional<RingSelection> &selection);
    void clearSelection() { select(std::nullopt); }
    // The expanded slot's chips go away.
    void foldChips();
    // The search ends: the typed text and the dimming go, the chips fold, nothing is selected.
    void endSearch();
    void setNotice(const std::optional<QString> &notice);
    void setIconDrag(const std::optional<IconDrag> &drag);
    void setProgress(double progress);
    // The open ring takes the keyboard (said in the log when it cannot).
    void makeKey() const;
};
