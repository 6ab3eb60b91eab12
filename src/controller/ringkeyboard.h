#pragma once

#include "geo/point.h"

class QKeyEvent;
class RingActions;
class RingCore;
class RingFans;
class RingMenus;

// Keys on the open ring: Return, Escape, Ctrl+comma, the arrows over slots and chips, and typing to search
// the ring and the installed apps; the pointer then picks among the results.
class RingKeyboard final {
public:
    RingKeyboard(RingCore &core, RingActions &ring, RingFans &fans, RingMenus &menus);

    void keyPressed(QKeyEvent *event);
    // The pointer moved while a search is shown: the result under it becomes the current one.
    void searchMoved(geo::Point mouse);

private:
    void search();
    void pickFound();
    void arrow(int keyCode);

    RingCore &m_core;
    RingActions &m_ring;
    RingFans &m_fans;
    RingMenus &m_menus;
};
