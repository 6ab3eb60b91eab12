/*
 * Plays one scripted appearance of a ring view. The constructor loads the view with the staged
 * apps, windows and pictures, isOpen and progress turn film time into visibility, and follow hands
 * it the pointer frame by frame. m_chipsShown goes from false to true once and stays so, which
 * means frames have to arrive in time order. target sets up a throwaway opening in the same way
 * and measures it, so the script aims at positions taken from the view's own layout.
 */
#include "docs/opening.h"

#include "docs/filmscript.h"

#include "ringview/looks/lookfactory.h"
#include "ringview/ringlayout.h"
#include "ringview/ringview.h"

#include <cmath>

namespace LaunchVideo {

namespace {

// The staged browser, drawn as the app in front.
constexpr qint32 frontmostPID = 9002;
// How far a chip answers the pointer, and how far from the centre the pointer starts to select.
constexpr double chipReach = 48;
constexpr double deadZone = 18;

std::optional<QList<WindowChip>> windowChips(const DocsShots::Staged &staged, int app)
{
    if (app < 0 || app >= staged.apps.size())
        return std::nullopt;
    const std::optional<qint32> pid = staged.apps[app].pid();
    if (!pid)
        return std::nullopt;
    return WindowChip::chips(*pid, staged.windows, staged.counts(), true);
}

} // namespace

Opening::Opening(const DocsShots::Staged &staged, geo::Point center, double opens, double closes)
    : m_view(std::make_unique<RingView>()), m_opens(opens), m_closes(closes)
{
    RingView &v = *m_view;
    v.resize(int(width), int(height));
    v.setApps(staged.apps);
    v.setLayout(RingLayout(int(staged.apps.size()), 1));
    v.setRingCenter(center);
    // Chips keep clear of the top bar and well inside the other edges.
    v.setPlacementBounds({16, 100, 1888, 936});
    v.setLook(LookRef(makeLook(RingStyle::glass, RingBackground::none, true)));
    v.setDark(true);
    v.setReduceMotion(true);
    v.setFrontmostPID(frontmostPID);
    v.setWindowLayout(WindowLayout::arc);
    v.setShowsThumbnails(true);
    v.setPreviewWidth(previewWidth);
    v.setWindowCounts(staged.slotCounts());
    // The function holds its own copy of the pictures, so the view does not depend on how long
    // `staged` lives.
    v.setThumbnail([images = staged.images](quint32 id) { return images.value(id); });
}

Opening::~Opening() = default;

bool Opening::isOpen(double t) const
{
    return m_opens <= t && t < m_closes + 0.14;
}

double Opening::progress(double t) const
{
    // With opens 2 and closes 5, t = 2.09 and t = 5.07 both give 0.5. The fall starts at 1, so
    // closes should be at least 0.18 s after opens.
    if (t < m_closes)
        return clamp((t - m_opens) / 0.18);
    return 1 - clamp((t - m_closes) / 0.14);
}

void Opening::follow(geo::Point p, const DocsShots::Staged &staged)
{
    RingView &v = *m_view;
    const RingViewState &s = v.state();
    const geo::Point c = s.ringCenter;
    // Once the chips are out the slot stays fixed: the pointer may cross other slots' directions
    // on its way to a chip.
    if (m_chipsShown) {
        v.setSelectedChip(v.chipIndex(p, chipReach));
        return;
    }
    const double d = c.distance(p);
    if (d <= deadZone) {
        v.setSelectedApp(std::nullopt);
        return;
    }
    const int slot = s.layout.index(std::atan2(p.y - c.y, p.x - c.x));
    v.setSelectedApp(slot);
    if (d < s.layout.iconBandRadius())
        return;
    if (const auto chips = windowChips(staged, slot); chips && !chips->isEmpty()) {
        v.showChips(*chips, slot, false);
        m_chipsShown = true;
    }
}

std::optional<Opening::Target> Opening::target(const DocsShots::Staged &staged, geo::Point c, int app, int chip)
{
    Opening opening(staged, c, 0, 1);
    RingView &v = opening.view();
    const RingLayout &layout = v.state().layout;
    const double a = layout.angle(app);
    Target t;
    t.icon = {c.x + layout.radius * std::cos(a), c.y + layout.radius * std::sin(a)};
    const auto chips = windowChips(staged, app);
    if (!chips || chip < 0 || chip >= chips->size())
        return std::nullopt;
    v.showChips(*chips, app, false);
    v.setSelectedChip(chip);
    // The view's own chip list is indexed next, so its size is checked too.
    if (chip >= v.chips().size())
        return std::nullopt;
    t.chip = v.chips()[chip].frame.center();
    t.framing = v.state().ringRect().united(v.chipsBounds()).united(v.magnifiedFrame(chip));
    return t;
}

} // namespace LaunchVideo
