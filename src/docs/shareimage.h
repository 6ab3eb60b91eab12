#pragma once

#include "geo/point.h"
#include "geo/rect.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

class Canvas;

namespace DocsShots {

// The 1200 × 630 share card as PNG; false when it could not be written.
bool renderShareImage(const QString &path);

} // namespace DocsShots

// The share card's layout, in points on a 1200 × 630 canvas with the origin at the bottom left: the dark
// staged ring on the right with the browser's windows fanned out, the name, headline, hint and footer on
// the left.
namespace DocsShots::ShareImage {

inline constexpr QSizeF size{1200, 630};
inline constexpr QPointF ringCenter{860, 268};
inline constexpr geo::Rect chipsArea{560, 16, 624, 598};
inline constexpr geo::Rect iconRect{64, 470, 60, 60};
inline constexpr geo::Point nameOrigin{136, 482};
inline constexpr geo::Rect headlineRect{64, 230, 560, 200};
inline constexpr double headlineLineSpacing = -6;
inline constexpr geo::Point hintOrigin{66, 178};
inline constexpr geo::Point footerOrigin{66, 72};

// The tagline in two lines, broken after its first comma.
QStringList headline();
// The application's icon, `side` points square at the documentation scale: the icon theme's picture for our
// desktop entry where one is installed, else the product's mark (black on transparent, a mask) in `ink`.
QImage applicationIcon(double side, const QColor &ink);
// The texts and the icon, drawn over the ring.
void drawOverlay(Canvas &canvas);

} // namespace DocsShots::ShareImage
