#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QString>

class QPainter;

// The glass tile that stands for a drop action or an action group: a translucent rounded plate tinted with
// the family's colour, showing a format's name in heavy type, a symbol, or the name over an arrow. Drawn on
// demand in a 128-point square; nothing is kept.
namespace ActionTile {

struct Ingredients {
    QString symbol;         // a bundled symbol's name; empty for none
    QColor tint;
    QString label;          // empty for none
    bool dark = false;
    bool wordFirst = false; // the label above, the symbol small below it
};

// Draws the tile into the square (0, 0, 128, 128) of the painter's coordinates; the caller scales. Draws
// nothing when the painter is not active.
void draw(QPainter &painter, const Ingredients &tile);
// The tile as a picture `pixels` square.
QImage image(const Ingredients &tile, int pixels);

// A bundled symbol by name; a null icon for a name that has none.
QIcon symbol(const QString &name);
// The bundled symbol drawn in one colour, `pixels` square; a null image for an unknown name.
QImage symbolImage(const QString &name, const QColor &colour, int pixels);

// The largest type size, from `start` down to 15, at which `text` in heavy type fits `width` points.
int fittingSize(const QString &text, int start, double width);

} // namespace ActionTile
