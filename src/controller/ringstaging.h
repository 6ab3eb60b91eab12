#pragma once

#include "geo/point.h"
#include "ring/menumodel.h"

#include <QString>

#include <functional>
#include <optional>

class RingCore;
class RingMenus;

// The hooks by which scripted demos and start options drive the real ring: where things are on the open ring,
// in screen points (read-only answers from the state record and the chips the core showed), a staged pointer,
// a staged right click, and a watcher for the next menu.
class RingStaging final {
public:
    RingStaging(RingCore &core, RingMenus &menus) : m_core(core), m_menus(menus) {}

    bool isOpen() const;
    bool isHolding() const;
    bool menuOpen() const;
    // The centre of the first ring icon named exactly `name`; none while hidden or when no icon has it.
    std::optional<geo::Point> itemPoint(const QString &name) const;
    // The centre of the first chip on screen whose title equals or begins with `text`.
    std::optional<geo::Point> chipPoint(const QString &text) const;
    struct Ring {
        geo::Point center;
        double radius = 0;
    };
    // The ring's centre and outer radius; none while hidden.
    std::optional<Ring> ring() const;

    // What a right click on the ring does, for the current selection.
    void rightClick();
    // The ring reads the pointer here instead of the real one while set (none: the real one).
    void setPointer(std::optional<geo::Point> point);
    // Hands the next menu the ring pops up to `seen` just before it shows, once.
    void watchNextMenu(std::function<void(const MenuModel &)> seen);

private:
    RingCore &m_core;
    RingMenus &m_menus;
};
