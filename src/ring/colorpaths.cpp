#include "ring/colorpaths.h"

#include <QPainter>
#include <QPainterPathStroker>

namespace ColorPaths {

QColor colorFromHex(quint32 hex, qreal alpha)
{
    QColor color;
    color.setRgbF(float(((hex >> 16) & 0xFF) / 255.0), float(((hex >> 8) & 0xFF) / 255.0),
                  float((hex & 0xFF) / 255.0), float(alpha));
    return color;
}

void fill(QPainter &painter, const QPainterPath &path, const QColor &color)
{
    painter.fillPath(path, color);
}

void stroke(QPainter &painter, const QPainterPath &path, const QColor &color, qreal width,
            const QList<qreal> &dash)
{
    QPen pen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    if (!dash.isEmpty() && width > 0) {
        // QPen measures dashes in multiples of the width; the lengths given here are absolute.
        QList<qreal> pattern;
        for (qreal length : dash)
            pattern << length / width;
        if (pattern.size() % 2 == 1)
            pattern += pattern; // a pattern needs pairs of dash and gap, as an odd one repeats
        pen.setDashPattern(pattern);
        pen.setDashOffset(0);
    }
    painter.save();
    painter.strokePath(path, pen);
    painter.restore();
}

QPainterPath outline(const QPainterPath &path, qreal width)
{
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    stroker.setMiterLimit(1);
    return stroker.createStroke(path).simplified();
}

} // namespace ColorPaths
