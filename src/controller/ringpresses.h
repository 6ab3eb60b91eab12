#pragma once

#include "controller/controllerstate.h"
#include "controller/icondrag.h"
#include "geo/point.h"

#include <QUrl>

#include <functional>
#include <optional>

class RingActions;
class RingCore;
class RingFans;

// Presses and icon drags on the sticky ring: a click commits, a drag rearranges the ring, and a file of a
// folder's fan-out can be dragged out to other apps.
class RingPresses final {
public:
    // `stores`: where a drag's new order goes and the app set it is read in; `startFileDrag`: a staged start of
    // a file dragged out (none: the ring's own).
    RingPresses(RingCore &core, RingActions &ring, RingFans &fans, const IconDrags::Stores &stores,
                const std::optional<std::function<void(const QUrl &)>> &startFileDrag);

    void pressed();
    void released();
    // One tick of a press: the lifted icon follows the pointer.
    void trackDrag();
    // A file dragged out of the ring moved to `screenPoint`: far enough away, the ring closes.
    void fileDragMoved(geo::Point screenPoint);

private:
    void endPress(const Busy::Pressing &press);
    void applyDrop(const IconDrags::Plan &plan, bool clearNotice);
    void startFileDragOut(const QUrl &file);

    RingCore &m_core;
    RingActions &m_ring;
    RingFans &m_fans;
    const IconDrags::Stores &m_stores;
    const std::optional<std::function<void(const QUrl &)>> &m_startFileDrag;
};
