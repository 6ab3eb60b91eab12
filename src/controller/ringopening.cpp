/*
 * Turns the inputs read at the moment of opening into a filled record, a configured panel and a
 * presented view. fill() reads the contents and finds the screen before it writes anything, so a
 * false return leaves the record as it was. It then goes from entries to layout and place, window
 * counts, a cleared selection and, last, the fan-out loads. rehearse() takes the same way through
 * slot budget and layout with a view of its own and leaves the record alone. The shields form one
 * pool that showShields() grows and hideShields() only orders out.
 */
#include "controller/ringopening.h"

#include "controller/logging.h"
#include "controller/placement.h"
#include "controller/ringactions.h"
#include "controller/ringcore.h"
#include "controller/ringfans.h"
#include "controller/slotbudget.h"
#include "ringview/clickshield.h"
#include "ringview/ringpanel.h"
#include "ringview/ringview.h"

#include <cmath>

RingOpening::RingOpening(RingCore &core, RingActions &ring, RingFans &fans, const RingControllerServices::Opening &world,
                         int capacity)
    : m_core(core), m_ring(ring), m_fans(fans), m_world(world), m_capacity(capacity)
{
}

RingOpening::~RingOpening() = default;

bool RingOpening::fill(geo::Point point)
{
    const RingControllerServices::Opening &world = m_world;
    ControllerState &s = m_core.record();
    AppSource::Contents contents = world.contents();
    if (contents.apps.empty() && contents.places.empty())
        return false;
    const std::optional<platform::ScreenInfo> screen = platform::screenAt(world.screens(), point);
    if (!screen) {
        qCWarning(lcController) << "no screen to open the ring on";
        return false;
    }

    const bool dark = world.isDark();
    s.opening.reduceMotion = world.reduceMotion();
    QList<RingApp> apps(contents.apps.begin(), contents.apps.end());
    QList<RingApp> tail(contents.places.begin(), contents.places.end());
    // The groups join the tail behind the places and before the budget is applied, so they pass
    // through the same split between ring and overflow.
    if (!s.filling.dragged.isEmpty())
        tail.append(world.actionGroups(s.filling.dragged, dark));
    SlotBudget::Filled filled = SlotBudget::fill(apps, tail, m_capacity);
    s.filling.apps = std::move(filled.entries);
    s.filling.overflow = std::move(filled.overflow);

    // Where the ring goes and what it shows, kept in the record and pushed to the view.
    const RingLayout layout(int(s.filling.apps.size()), world.iconScale());
    const geo::Point center = Placement::center(point, screen->visibleFrame, layout.size);
    s.opening.screen = screen;
    ControllerState::Shown shown;
    shown.panelOrigin = screen->frame.origin;
    shown.layout = layout;
    // The record keeps the centre relative to the screen's origin, the panel is given it in screen
    // points. With a screen at (1920, 0) and a centre at (2400, 500), ringCenter is (480, 500);
    // adding panelOrigin leads back to the screen.
    shown.ringCenter = center - screen->frame.origin;
    m_core.panel().configure(layout, *screen, center, world.look(dark), dark);
    s.filling.windowLayout = world.windowLayout();
    RingFilling::ViewSettings settings;
    settings.windowLayout = s.filling.windowLayout;
    settings.showsThumbnails = world.showsThumbnails();
    settings.previewWidth = world.previewWidth();
    settings.frontmostPID = world.frontmostPID();
    shown.frontmostPID = settings.frontmostPID;
    // With the window layout off no thumbnails are recorded as shown, whatever the setting says.
    shown.showsThumbnails = settings.windowLayout != WindowLayout::off && settings.showsThumbnails;
    m_core.placed(shown);
    RingFilling::present(m_core.view(), s.filling.apps, settings);

    // Nothing is loaded yet, but the counts start from the last ones known, so the slots have
    // numbers to show at once. This has to come before slotCounts() reads them below.
    s.filling.loaded = {{}, s.filling.lastCounts};
    s.filling.windowsLoaded = false;
    s.filling.trusted = world.isTrusted();
    m_core.setWindowCounts(RingFilling::slotCounts(s.filling.apps, s.filling.loaded.counts));

    // What an earlier opening left expanded or selected goes before the loads start, so that it is
    // not mistaken for a part of this one.
    s.selecting.expandedApp.reset();
    s.selecting.keyFan.reset();
    m_core.clearSelection();
    m_fans.loadForOpening();
    return true;
}

void RingOpening::rehearse()
{
    const RingControllerServices::Opening &world = m_world;
    const AppSource::Contents contents = world.contents();
    if (contents.apps.empty() && contents.places.empty())
        return;
    const bool dark = world.isDark();
    const QList<RingApp> apps(contents.apps.begin(), contents.apps.end());
    const QList<RingApp> tail(contents.places.begin(), contents.places.end());
    const SlotBudget::Filled filled = SlotBudget::fill(apps, tail, m_capacity);
    if (filled.entries.isEmpty())
        return;
    const RingLayout layout(int(filled.entries.size()), world.iconScale());
    // The margin is added on both sides and the size rounded up, so a fraction is never cut off: a
    // side of 420.5 gives a view 421 wide, with the centre still at 210.25.
    const double side = layout.size + 2 * RingView::ringMargin;
    RingView view;
    view.resize(int(std::ceil(side)), int(std::ceil(side)));
    view.setLayout(layout);
    view.setRingCenter({side / 2, side / 2});
    view.setLook(world.look(dark));
    view.setDark(dark);
    RingFilling::ViewSettings settings;
    settings.windowLayout = world.windowLayout();
    RingFilling::present(view, filled.entries, settings);
    // Every kind of text an opening starts with: a window count under a slot and the name of the one
    // selected.
    QList<int> counts(filled.entries.size(), 0);
    // Index 0 exists because empty entries have already returned above.
    counts[0] = 2;
    view.setWindowCounts(counts);
    view.setSelectedApp(0);
    view.setProgress(1);
    // Drawn at the panel's pixel ratio, since pieces rendered for another ratio would not be the
    // ones an opening needs.
    const QImage picture = view.offscreenPicture(m_core.panel().devicePixelRatioF());
    qCDebug(lcController) << "rehearsed an opening of" << filled.entries.size() << "slots:" << picture.size();
}

void RingOpening::showShields(const platform::ScreenInfo &screen)
{
    QList<platform::ScreenInfo> others = m_world.screens();
    // Screens are told apart by frame, so one that mirrors `screen` at the same frame gets no
    // shield either.
    others.removeIf([&](const platform::ScreenInfo &s) { return s.frame == screen.frame; });
    while (m_shields.size() < size_t(others.size())) {
        auto shield = std::make_unique<ClickShield>();
        // The shields are this object's: their clicks never outlive it.
        QObject::connect(shield.get(), &ClickShield::clicked, [this] {
            // A click that arrives when the ring is already hidden must not close it a second
            // time.
            if (m_core.state().mode != RingMode::hidden)
                m_ring.close();
        });
        m_shields.push_back(std::move(shield));
    }
    // Only the first others.size() shields are raised and the rest of the pool is not touched, so
    // call hideShields() before showing them for another set of screens. One that fails is logged
    // and the others still go up.
    for (qsizetype i = 0; i < others.size(); ++i)
        if (!m_shields[size_t(i)]->orderFront(others[i].frame))
            qCWarning(lcController) << "no click shield over" << others[i].name;
}

void RingOpening::hideShields()
{
    for (const auto &shield : m_shields)
        shield->orderOut();
}
