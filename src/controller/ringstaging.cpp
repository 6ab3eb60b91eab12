/*
 * Answers where things are on the open ring by reading the core's state, and passes staged input
 * on to the core and the menus. While the ring is hidden the position queries return none, since
 * the record may still hold the last opening's places. Positions kept relative to the panel get
 * its origin added, so callers receive screen points.
 */
#include "controller/ringstaging.h"

#include "controller/ringcore.h"
#include "ringview/canvas/draw.h"
#include "controller/ringmenus.h"

bool RingStaging::isOpen() const
{
    return m_core.state().mode != RingMode::hidden;
}

bool RingStaging::isHolding() const
{
    return m_core.state().mode == RingMode::holding;
}

bool RingStaging::menuOpen() const
{
    return m_core.state().menuUp();
}

std::optional<geo::Point> RingStaging::itemPoint(const QString &name) const
{
    const auto &s = m_core.state();
    if (s.mode == RingMode::hidden || s.filling.apps.isEmpty())
        return std::nullopt;
    for (int i = 0; i < s.filling.apps.size(); ++i)
        if (s.filling.apps[i].name == name)
            return s.shown.panelOrigin + Draw::at(s.shown.ringCenter, s.shown.layout.angle(i), s.shown.layout.radius);
    return std::nullopt;
}

std::optional<geo::Point> RingStaging::chipPoint(const QString &text) const
{
    const auto &s = m_core.state();
    if (s.mode == RingMode::hidden)
        return std::nullopt;
    const QList<WindowChip> &chips = m_core.chips();
    // All whole titles are tried before any shortened one, so a later chip with a full match wins
    // over an earlier partial one.
    for (const WindowChip &chip : chips)
        if (chip.title().startsWith(text))
            return s.shown.panelOrigin + chip.frame.center();
    // Many X11 programs put their own name before the document's in a window title ("Dillo: Quickstart"):
    // failing a whole-title match, the part after that name is tried.
    for (const WindowChip &chip : chips) {
        const QString title = chip.title();
        const qsizetype colon = title.indexOf(QLatin1String(": "));
        // In "Dillo: Quickstart" the colon is at 5 and the text compared starts at 7. Only the
        // first ": " splits, so "A: B: C" is tried as "B: C", and a title that begins with it is
        // skipped.
        if (colon > 0 && QStringView(title).mid(colon + 2).startsWith(text))
            return s.shown.panelOrigin + chip.frame.center();
    }
    return std::nullopt;
}

std::optional<RingStaging::Ring> RingStaging::ring() const
{
    if (m_core.state().mode == RingMode::hidden)
        return std::nullopt;
    // This centre is already in screen points, so no origin is added.
    return Ring{m_core.ringCenterOnScreen(), m_core.state().shown.layout.outerRadius()};
}

void RingStaging::rightClick()
{
    m_menus.rightClicked();
}

void RingStaging::setPointer(std::optional<geo::Point> point)
{
    m_core.setStagedPointer(point);
}

void RingStaging::watchNextMenu(std::function<void(const MenuModel &)> seen)
{
    m_menus.watchNextMenu(std::move(seen));
}
