/*
 * Animates without keeping any position between frames: a timer asks for a repaint about every 16
 * ms, and paintEvent() reads the clock, lets frame() turn the time into geometry and draws that. A
 * late or dropped tick therefore makes the motion jump ahead and does not slow it down. The timer
 * is started by the show event and stopped by the hide event.
 */
#include "settingsui/dovuvdemo.h"

#include <QDateTime>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

DovuvDemo::Frame DovuvDemo::frame(double seconds, int count, QSizeF size)
{
    Frame f;
    const double side = std::min(size.width(), size.height());
    f.centre = QPointF(size.width() / 2, size.height() / 2);
    f.radius = 0.36 * side;
    f.iconSize = 0.16 * side;
    f.lineWidth = 0.2 * side;
    // k counts whole loops and p is the share of the current one that has passed: at 5.0 s, k is 2
    // and p is 0.6 / 2.2, about 0.27.
    const auto k = qint64(seconds / cycle);
    const double p = std::fmod(seconds, cycle) / cycle;
    // At least 1, because m divides the angles and the loop number even when there are no icons.
    const int m = count > 0 ? count : 1;
    f.target = int(((k % m) + m) % m);
    f.lit = p > 0.4 && p < 0.85;
    constexpr double pi = std::numbers::pi;
    for (int i = 0; i < count; ++i) {
        // Angles start at the top and decrease, and the sine is subtracted because y grows
        // downward: with four icons, i = 1 gives angle 0, right of the centre.
        const double a = pi / 2 - 2 * pi * i / m;
        f.icons.append(QPointF(f.centre.x() + f.radius * std::cos(a), f.centre.y() - f.radius * std::sin(a)));
    }
    // The way out runs from p = 0.15 to 0.45, fast at first: at p = 0.3, x is 0.5 and ease is 1 −
    // 0.125 = 0.875. From 0.85 the way back is linear, so back is 0.5 at p = 0.925.
    const double x = (p - 0.15) / 0.3;
    const double ease = x <= 0 ? 0 : 1 - std::pow(1 - std::min(x, 1.0), 3);
    const double back = p < 0.85 ? 1 : 1 - (p - 0.85) / 0.15;
    f.reach = 0.78 * f.radius * ease * back;
    const double a = pi / 2 - 2 * pi * f.target / m;
    f.pointer = QPointF(f.centre.x() + f.reach * std::cos(a) + 4, f.centre.y() - f.reach * std::sin(a) + 8);
    return f;
}

DovuvDemo::DovuvDemo(QList<QIcon> icons, std::function<double()> clock, QWidget *parent)
    : QWidget(parent), m_icons(std::move(icons)), m_clock(std::move(clock))
{
    if (!m_clock) {
        m_clock = [] {
            static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
            return reference.msecsTo(QDateTime::currentDateTimeUtc()) / 1000.0;
        };
    }
    setMinimumSize(230, 238);
    m_frames.setInterval(16);
    connect(&m_frames, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

void DovuvDemo::showEvent(QShowEvent *)
{
    m_frames.start();
}

void DovuvDemo::hideEvent(QHideEvent *)
{
    m_frames.stop();
}

void DovuvDemo::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The 230-point square, with 4 points above and below.
    const QRectF area = QRectF(rect()).adjusted(0, 4, 0, -4);
    p.translate(area.topLeft());
    const Frame f = frame(m_clock(), int(m_icons.size()), area.size());

    QColor ring = palette().color(QPalette::PlaceholderText);
    ring.setAlphaF(0.25f);
    QPen pen(ring, f.lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(f.centre, f.radius, f.radius);

    for (int i = 0; i < f.icons.size(); ++i) {
        const bool lit = f.lit && i == f.target;
        const double size = f.iconSize * (lit ? 1.3 : 1.0);
        const QRectF box(f.icons[i] - QPointF(size / 2, size / 2), QSizeF(size, size));
        if (lit) {
            QColor glow = palette().color(QPalette::Highlight);
            glow.setAlphaF(0.5f);
            p.setPen(Qt::NoPen);
            p.setBrush(glow);
            p.drawEllipse(box.center(), size / 2 + 6, size / 2 + 6);
        }
        // The picture is requested at twice the box's size and scaled into the box.
        p.drawPixmap(box.toRect(), m_icons[i].pixmap(QSize(int(size * 2), int(size * 2))));
    }

    // The standard arrow pointer, 12 by 19 points, centred where the frame puts it.
    QPainterPath arrow;
    arrow.moveTo(0, 0);
    arrow.lineTo(0, 16);
    arrow.lineTo(4, 12);
    arrow.lineTo(7, 19);
    arrow.lineTo(9.5, 18);
    arrow.lineTo(6.5, 11.5);
    arrow.lineTo(12, 11.5);
    arrow.closeSubpath();
    p.translate(f.pointer - QPointF(6, 9.5));
    p.setPen(QPen(Qt::white, 1.2));
    p.setBrush(Qt::black);
    p.drawPath(arrow);
}
