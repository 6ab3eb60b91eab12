#include "controller/ringcore.h"

#include "controller/logging.h"
#include "ringview/ringpanel.h"
#include "ringview/ringview.h"

RingCore::RingCore(RingControllerInputs inputs) : in(std::move(inputs))
{
    // The view asks for window pictures as it draws; the core lives as long as the panel and its view.
    view().setThumbnail([this](quint32 window) { return in.world.thumbnail(window); });
    view().setSmallThumbnail([this](quint32 window) { return in.world.smallThumbnail(window); });
}

RingCore::~RingCore() = default;

RingView &RingCore::view() const
{
    return *in.panel->ringView();
}

geo::Point RingCore::mouseLocation() const
{
    return s.staging.pointer ? *s.staging.pointer : in.world.mouseLocation();
}

Selection::Chips RingCore::chipsOnScreen() const
{
    const RingView *v = &view();
    Selection::Chips chips;
    chips.at = [v](geo::Point p, double reach) { return v->chipIndex(p, reach); };
    chips.frames = [v] {
        QList<geo::Rect> frames;
        for (const WindowChip &chip : v->chips())
            frames.append(chip.frame);
        return frames;
    };
    return chips;
}

bool RingCore::isInMiddle() const
{
    return viewPoint(mouseLocation()).distance(s.shown.ringCenter) < s.shown.layout.holeRadius();
}

void RingCore::note(const char *label) const
{
    in.world.note([label] { return QString::fromLatin1(label); });
}

void RingCore::select(const std::optional<RingSelection> &selection)
{
    if (selection && selection != s.selecting.selection) {
        in.world.haptic();
        if (selection->isWindow())
            note("on a window/item");
    }
    s.selecting.selection = selection;
    view().setSelectedApp(selection ? std::optional<int>(selection->app) : std::nullopt);
    view().setSelectedChip(selection ? selection->chip : std::nullopt);
}

void RingCore::foldChips()
{
    s.selecting.expandedApp.reset();
    view().hideChips();
}

void RingCore::endSearch()
{
    // A search under a press or a file dragged out ends with it; a search of its own ends the interaction.
    if (std::holds_alternative<Busy::Search>(s.interaction))
        s.interaction = Busy::Idle{};
    else if (auto *press = std::get_if<Busy::Pressing>(&s.interaction))
        press->search.reset();
    else if (auto *drag = std::get_if<Busy::FileDragOut>(&s.interaction))
        drag->search.reset();
    view().setDimmedApps({});
    view().setSearchText(std::nullopt);
    if (s.selecting.expandedApp)
        foldChips();
    clearSelection();
}

void RingCore::setNotice(const std::optional<QString> &notice)
{
    s.shown.notice = notice;
    view().setNotice(notice);
}

void RingCore::setIconDrag(const std::optional<IconDrag> &drag)
{
    s.shown.iconDrag = drag;
    view().setIconDrag(drag);
}

void RingCore::setProgress(double progress)
{
    s.shown.progress = progress;
    view().setProgress(progress);
    in.panel->setBlurAlpha(progress);
}

void RingCore::makeKey() const
{
    if (!in.panel->makeKey())
        qCWarning(lcController) << "the ring could not take the keyboard; it works with the pointer alone";
}
