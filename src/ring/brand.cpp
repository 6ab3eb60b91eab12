#include "ring/brand.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>
#include <numbers>

namespace Brand {

QString name()
{
    // No bundle carries a name on Linux; the name is fixed.
    static const QString name = QStringLiteral("Ondrel");
    return name;
}

RingStyle defaultStyle()
{
    return isAvailable(RingStyle::liquidGlass) ? RingStyle::liquidGlass : RingStyle::glass;
}

QString hotKeyLabel()
{
    return QStringLiteral("⌃⌥Space");
}

bool isDark(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightnessF() < 0.5;
}

bool isDark()
{
    return isDark(QGuiApplication::palette());
}

QColor accent(bool dark)
{
    return dark ? QColor::fromRgbF(124 / 255.0f, 128 / 255.0f, 1.0f) : QColor::fromRgbF(91 / 255.0f, 95 / 255.0f, 232 / 255.0f);
}

QImage menuBarImage(qreal devicePixelRatio)
{
    constexpr qreal side = 18;
    constexpr qreal radius = 6.3;
    const int pixels = static_cast<int>(std::lround(side * devicePixelRatio));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(devicePixelRatio);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF c(side / 2, side / 2);

    // An open ring with its gap centred on the upper right: from 75.6° to 374.4° counter-clockwise. Qt's arc
    // angles already run counter-clockwise on screen, so the y-down canvas needs no conversion here.
    QPen pen(Qt::black, 1.8);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QRectF circle(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius);
    QPainterPath arc;
    arc.arcMoveTo(circle, 0.42 * 180);
    arc.arcTo(circle, 0.42 * 180, (2.08 - 0.42) * 180);
    painter.drawPath(arc);

    // A dot in the gap at 45°, and one at the centre; y is subtracted because the canvas runs down.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    const qreal diagonal = radius * std::numbers::sqrt2 / 2;
    painter.drawEllipse(QPointF(c.x() + diagonal, c.y() - diagonal), 1.9, 1.9);
    painter.drawEllipse(c, 1.5, 1.5);
    return image;
}

QIcon menuBarImage()
{
    QIcon icon;
    for (qreal ratio : {1.0, 2.0, 3.0})
        icon.addPixmap(QPixmap::fromImage(menuBarImage(ratio)));
    icon.setIsMask(true);
    return icon;
}

} // namespace Brand
