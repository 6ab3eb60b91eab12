#pragma once

#include "geo/point.h"
#include "geo/rect.h"
#include "ringview/canvas/canvas.h"
#include "ringview/looks/ringscene.h"

#include <QColor>
#include <QPainterPath>
#include <QString>

#include <memory>
#include <optional>

struct RingApp;

// The blurred material behind a backdrop (the raw values are the system's material numbers).
enum class BackdropMaterial { popover = 6, hudWindow = 13 };

// What the ring's stage shows behind the ring view.
struct LookBackdrop {
    enum class Kind {
        disc,        // a blurred disc of the material out to the outer radius
        veil,        // a blurred disc that fades out at its edge
        band,        // a blurred ring between the hole and the outer radius
        none,        // nothing
        liquidGlass, // the system-glass backdrop, filled with the shapes the look registers
    };
    Kind kind = Kind::none;
    std::optional<BackdropMaterial> material; // for disc, veil and band

    static LookBackdrop disc(BackdropMaterial m) { return {Kind::disc, m}; }
    static LookBackdrop veil(BackdropMaterial m) { return {Kind::veil, m}; }
    static LookBackdrop band(BackdropMaterial m) { return {Kind::band, m}; }
    static LookBackdrop none() { return {Kind::none, std::nullopt}; }
    static LookBackdrop liquidGlass() { return {Kind::liquidGlass, std::nullopt}; }

    bool operator==(const LookBackdrop &) const = default;
};

// The colours of the chips in the column layout.
struct ColumnColors {
    QColor fill;         // an unselected chip's background
    QColor selectedFill; // the selected chip's background
    QColor text;         // an unselected chip's title (alpha replaced by the caller)
    QColor selectedText; // the selected chip's title
    QColor stroke;       // the 1-point outline of an unselected chip
};

// Factors applied to the layout's icon size.
struct IconScale {
    double normal = 1;   // every slot but the selected one
    double selected = 1; // the selected slot
};

// One of the ring's looks. Looks are immutable and keep nothing between calls; the ring view calls the
// drawing operations in a fixed order for every redraw: drawBody; per slot drawMore, or drawIcon then
// drawRunning and drawBadge; drawOverlay; drawCenter; then the chips' track, selection and cards.
class RingLook {
public:
    virtual ~RingLook() = default;

    virtual LookBackdrop backdrop() const = 0;
    virtual QColor accent() const = 0;
    virtual IconScale iconScale() const = 0;
    virtual QColor runningColor() const = 0;
    virtual ColumnColors column() const = 0;

    // Everything behind the icons.
    virtual void drawBody(Canvas &canvas, const RingScene &scene) const = 0;
    // One app icon into the square `rect`.
    virtual void drawIcon(Canvas &canvas, const RingApp &app, const geo::Rect &rect, bool selected,
                          const RingScene &scene) const = 0;
    // The mark of a running app at ring slot `slot`; `front` for the frontmost app.
    virtual void drawRunning(Canvas &canvas, int slot, bool front, const RingScene &scene) const = 0;
    // The window-count badge centred at `point`.
    virtual void drawBadge(Canvas &canvas, const QString &text, geo::Point point, const RingScene &scene) const = 0;
    // The overflow slot standing for `count` more apps.
    virtual void drawMore(Canvas &canvas, int count, const geo::Rect &rect, const RingScene &scene) const = 0;
    // A layer over the icons.
    virtual void drawOverlay(Canvas &canvas, const RingScene &scene) const = 0;
    // The ring's centre: the name label or an idle mark.
    virtual void drawCenter(Canvas &canvas, const RingScene &scene) const = 0;
    // The track behind the chips on the arc, between two angles; `items` when they are not thumbnail cards.
    // A track stays within the band trackWidth wide along the arc, with round ends (the chips' redraw area
    // holds that band).
    static constexpr double trackWidth = 56;
    virtual void drawArcTrack(Canvas &canvas, double from, double to, bool items, const RingScene &scene) const = 0;
    // The highlight behind the selected chip on the arc.
    virtual void drawArcSelection(Canvas &canvas, const geo::Rect &rect, const RingScene &scene) const = 0;
    // A thumbnail card's frame; returns the outline the caller clips the picture to.
    virtual QPainterPath drawCardFrame(Canvas &canvas, const geo::Rect &rect, bool selected,
                                       const RingScene &scene) const = 0;
    // The border over a card after its picture, along the path drawCardFrame returned.
    virtual void drawCardBorder(Canvas &canvas, const QPainterPath &path, bool selected,
                                const RingScene &scene) const = 0;
};

// A shared handle on an immutable look; copies are free. A default handle holds the look the ring view
// starts with: Vesk on the frosted disc.
class LookRef final {
public:
    LookRef();
    LookRef(std::shared_ptr<const RingLook> look);
    LookRef(std::unique_ptr<RingLook> look) : LookRef(std::shared_ptr<const RingLook>(std::move(look))) {}

    const RingLook &operator*() const { return *m_look; }
    const RingLook *operator->() const { return m_look.get(); }
    const RingLook *get() const { return m_look.get(); }

    // The same look object (not an equal one).
    bool operator==(const LookRef &other) const { return m_look == other.m_look; }

private:
    std::shared_ptr<const RingLook> m_look;
};
