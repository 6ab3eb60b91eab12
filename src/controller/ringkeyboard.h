#pragma once

#include "geo/point.h"
#include "platform/keyboardmap.h"
#include "ring/appsearch.h"

#include <functional>
#include <optional>
#include <vector>

class QKeyEvent;
class RingActions;
class RingCore;
class RingFans;
class RingMenus;
struct RingInteractions;

// Keys on the open ring: Return, Escape, Ctrl+comma, the arrows over slots and chips, and typing to search
// the ring and the installed apps; the pointer then picks among the results.
class RingKeyboard final {
public:
    // From the inputs: the search's candidates and the keyboard's layout (`world`), and the previously active
    // app's process, where the arrows start.
    RingKeyboard(RingCore &core, RingActions &ring, RingFans &fans, RingMenus &menus, const RingInteractions &world,
                 const std::function<std::optional<qint32>()> &previousPID);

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
    const std::function<std::vector<AppSearch::Candidate>()> &m_installedApps;
    const std::function<platform::KeyboardMap()> &m_keyboardMap;
    const std::function<std::optional<qint32>()> &m_previousPID;
};
