/*
 * Keeps one valid colour, paints it as the button's icon and reports it; the picker and outside
 * callers both go through setColor(), so the stored colour, icon and signal stay in step.
 */
#include "editors/colorwell.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>

ColorWell::ColorWell(const QString &title, QWidget *parent) : QToolButton(parent), m_title(title)
{
    setAccessibleName(title);
    connect(this, &QToolButton::clicked, this, [this] { pick(); });
    setColor(Qt::black);
}

void ColorWell::setColor(const QColor &color)
{
    m_color = color.isValid() ? color : QColor(Qt::black);
    QPixmap swatch(18, 18);
    swatch.fill(Qt::transparent);
    QPainter painter(&swatch);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    painter.setBrush(m_color);
    // The half-pixel inset puts the 1-pixel outline exactly on the pixmap's edge pixels.
    painter.drawRoundedRect(QRectF(0.5, 0.5, 17, 17), 3, 3);
    painter.end();
    setIcon(QIcon(swatch));
    emit colorChanged();
}

void ColorWell::pick()
{
    const QColor picked = QColorDialog::getColor(m_color, window(), m_title);
    // A cancelled dialog returns an invalid colour, which setColor() would turn into black.
    if (picked.isValid())
        setColor(picked);
}
