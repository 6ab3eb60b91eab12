#pragma once

// Pieces that several looks share. Private to the looks' sources.

#include "ring/settingsenums.h"
#include "ringview/canvas/canvas.h"
#include "ringview/looks/ringlook.h"

#include <QColor>
#include <QPainterPath>
#include <QString>

#include <optional>

struct RingApp;

namespace LookParts {

// A round badge of diameter 17 on `center`: an optional rim disc of radius 10, the fill, an optional ring of
// width 1.2, and the label in bold 10 points.
void badgeCircle(Canvas &canvas, geo::Point center, const QString &label, const QColor &fill, const QColor &text,
                 const std::optional<QColor> &stroke, const std::optional<QColor> &rim);

// The overflow count, "+" and the number, bold on one line in the slot's whole rect.
void moreText(Canvas &canvas, int count, const geo::Rect &rect, double sizeFactor, const QColor &color);

// The oval inscribed in `rect` inset by k of its width and height.
QPainterPath insetOval(const geo::Rect &rect, double k);

// The app's icon, upright in `rect`; nothing for an app without one.
void appIcon(Canvas &canvas, const RingApp &app, const geo::Rect &rect);

// Vesk and Aura: the backdrop the user chose, and the chip column around their accent.
LookBackdrop backdropFor(RingBackground background);
ColumnColors darkColumn(const QColor &accent);
// Vesk and Aura: the selected card is outlined 1.5 points outside its bounds, others get a faint line.
void cardBorder(Canvas &canvas, const QPainterPath &path, bool selected, const QColor &color, double width);

geo::Rect bounds(const QPainterPath &path);

} // namespace LookParts
