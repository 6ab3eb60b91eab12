/*
 * Keeps the controller's state record and the view in step: a setter writes the record where the
 * state is shared, then pushes the same value to the view or panel. Chips take a round trip, since
 * the view lays them out and the core keeps the placed result, while questions of geometry go back
 * to the view. The pointer is read through one method, so a staged pointer reaches hit tests and
 * held selections alike. Selecting, fanning out and folding are separate steps, and callers must
 * put them in the right order.
 */
#include "controller/ringcore.h"

#include "controller/logging.h"
#include "ringview/chips/chiphittest.h"
#include "ringview/ringpanel.h"
#include "ringview/ringview.h"

#include <algorithm>
#include <cmath>

// Both arguments are kept as references and must outlive the core. The panel must already have its
// view, because the constructor installs the picture closures on it.
RingCore::RingCore(const RingControllerServices::Core &world, RingPanel &panel) : m_world(world), m_panel(panel)
{
    // The view asks for window pictures as it draws; the core lives as long as the panel and its view.
    view().setThumbnail([this](quint32 window) { return m_world.thumbnail(window); });
    view().setSmallThumbnail([this](quint32 window) { return m_world.smallThumbnail(window); });
}

RingCore::~RingCore() = default;

RingView &RingCore::view() const
{
    return *m_panel.ringView();
}

// Copies just these five fields. The notice, the icon drag and the progress have setters that also
// update the view, so assigning the whole struct would let the record and the view drift apart.
void RingCore::placed(const ControllerState::Shown &shown)
{
    m_s.shown.panelOrigin = shown.panelOrigin;
    m_s.shown.layout = shown.layout;
    m_s.shown.ringCenter = shown.ringCenter;
    m_s.shown.frontmostPID = shown.frontmostPID;
    m_s.shown.showsThumbnails = shown.showsThumbnails;
}

geo::Point RingCore::mouseLocation() const
{
    return m_stagedPointer ? *m_stagedPointer : m_world.mouseLocation();
}

// The closures capture the core and read the chips when called, so they follow later fans and
// folds but must not outlive the core.
Selection::Chips RingCore::chipsOnScreen() const
{
    Selection::Chips chips;
    chips.at = [this](geo::Point p, double reach) { return chipAt(p, reach); };
    chips.frames = [this] {
        QList<geo::Rect> frames;
        for (const WindowChip &chip : m_chips)
            frames.append(chip.frame);
        return frames;
    };
    chips.withinFan = [this](geo::Point p) {
        if (!chipsOnArc())
            return false;
        const geo::Point c = m_s.shown.ringCenter;
        const double alpha = std::atan2(p.y - c.y, p.x - c.x);
        // The reach of the fan is the farthest corner of any chip from the ring's centre. There is
        // no inner limit, so points between the centre and the chips count too.
        double outerEdge = 0;
        for (const WindowChip &chip : m_chips)
            for (const geo::Point corner : {chip.frame.origin, geo::Point(chip.frame.maxX(), chip.frame.maxY()),
                                            geo::Point(chip.frame.minX(), chip.frame.maxY()),
                                            geo::Point(chip.frame.maxX(), chip.frame.minY())})
                outerEdge = std::max(outerEdge, corner.distance(c));
        // The angles the view's hit test gives each chip: a whole pitch either side of its centre line.
        return p.distance(c) <= outerEdge && std::any_of(m_chips.cbegin(), m_chips.cend(), [alpha](const WindowChip &chip) {
            // A chip with angle 1.0 and halfSpan 0.1 takes angles from 0.8 to 1.2. The wrapping
            // matters where atan2 jumps from π to −π: 3.1 and −3.1 differ by 6.2 as numbers but
            // lie only about 0.08 apart.
            return std::abs(ChipHitTest::wrapAngle(alpha - chip.angle)) <= 2 * chip.halfSpan;
        });
    };
    return chips;
}

// The chips' geometry is the view's layout of what the core showed: asked of it, never copied into parts.
std::optional<int> RingCore::chipAt(geo::Point viewPoint, double reach) const { return view().chipIndex(viewPoint, reach); }
std::optional<int> RingCore::chipNearestSlot() const { return view().chipNearestApp(); }
QList<int> RingCore::chipsInKeyOrder() const { return view().chipsInKeyOrder(); }
bool RingCore::chipsInColumn() const { return view().chipsAreInColumn(); }
bool RingCore::chipsOnArc() const { return view().chipsOnArc(); }
int RingCore::memberChipCount() const { return view().memberChipCount(); }
int RingCore::arcInsertion(geo::Point viewPoint) const { return view().arcInsertion(viewPoint); }
geo::Rect RingCore::chipsBounds() const { return view().chipsBounds(); }

bool RingCore::isInMiddle() const
{
    // The centre is in view coordinates, so the screen point is converted first. A pointer exactly
    // on the hole's radius is outside.
    return viewPoint(mouseLocation()).distance(m_s.shown.ringCenter) < m_s.shown.layout.holeRadius();
}

void RingCore::note(const char *label) const
{
    // The text is built only when the closure is called. It holds the bare pointer, so pass string
    // literals.
    m_world.note([label] { return QString::fromLatin1(label); });
}

// The haptic tick comes only when a selection is set and differs from the last; clearing, or
// selecting the same thing again, is silent.
void RingCore::select(const std::optional<RingSelection> &selection)
{
    if (selection && selection != m_s.selecting.selection) {
        m_world.haptic();
        if (selection->isWindow())
            note("on a window/item");
    }
    m_s.selecting.selection = selection;
    // Pushed even when nothing changed, which also undoes a slot shown by showSelectedSlot().
    view().setSelectedApp(selection ? std::optional<int>(selection->app) : std::nullopt);
    view().setSelectedChip(selection ? selection->chip : std::nullopt);
}

void RingCore::showSelectedSlot(std::optional<int> slot)
{
    view().setSelectedApp(slot);
}

void RingCore::showChips(const QList<WindowChip> &chips, int slot, bool inOrder)
{
    m_s.selecting.expandedApp = slot;
    view().showChips(chips, slot, inOrder);
    // The view placed them; the core keeps them as placed, so that nothing reads them back from it.
    m_chips = view().chips();
}

// The selection is left alone, so a selected window may still name a chip that is gone; callers
// select anew or clear it.
void RingCore::foldChips()
{
    m_s.selecting.expandedApp.reset();
    view().hideChips();
    m_chips.clear();
}

// While expandedApp stays set, RingFans::expand() for that same slot returns at once.
void RingCore::hideChips()
{
    view().hideChips();
    m_chips.clear();
}

void RingCore::showSearch(const std::optional<QString> &text, bool found, const QSet<int> &dimmed)
{
    view().setDimmedApps(dimmed);
    view().setSearchText(text);
    view().setSearchFound(found);
}

// Under a press or a file drag only the search member is reset and the interaction itself goes on;
// a plain search falls back to idle.
void RingCore::endSearch()
{
    // A search under a press or a file dragged out ends with it; a search of its own ends the interaction.
    if (std::holds_alternative<Busy::Search>(m_s.interaction))
        m_s.interaction = Busy::Idle{};
    else if (auto *press = std::get_if<Busy::Pressing>(&m_s.interaction))
        press->search.reset();
    else if (auto *drag = std::get_if<Busy::FileDragOut>(&m_s.interaction))
        drag->search.reset();
    view().setDimmedApps({});
    view().setSearchText(std::nullopt);
    if (m_s.selecting.expandedApp)
        foldChips();
    clearSelection();
}

void RingCore::showNaming(const std::optional<QString> &text, qsizetype caret, qsizetype anchor)
{
    view().setNamingText(text, caret, anchor);
}

void RingCore::setWindowCounts(const QList<int> &counts)
{
    view().setWindowCounts(counts);
}

void RingCore::setBadges(const QList<std::optional<QString>> &badges)
{
    view().setNotificationBadges(badges);
}

void RingCore::setDesktopPicture(const QImage &picture)
{
    view().setDesktopPicture(picture);
}

void RingCore::setNotice(const std::optional<QString> &notice)
{
    // Kept in the record as well, because RingDrops compares it with its own hover notice before
    // removing it.
    m_s.shown.notice = notice;
    view().setNotice(notice);
}

void RingCore::setIconDrag(const std::optional<IconDrag> &drag)
{
    m_s.shown.iconDrag = drag;
    view().setIconDrag(drag);
}

// One value drives both the view and the panel's blur, so they open and close together.
void RingCore::setProgress(double progress)
{
    m_s.shown.progress = progress;
    view().setProgress(progress);
    m_panel.setBlurAlpha(progress);
}

void RingCore::displayNow()
{
    view().displayIfNeeded();
}

void RingCore::beginFileDrag(const QUrl &file)
{
    view().beginFileDrag(file);
}

void RingCore::makeKey() const
{
    if (!m_panel.makeKey())
        qCWarning(lcController) << "the ring could not take the keyboard; it works with the pointer alone";
}
