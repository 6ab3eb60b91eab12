#include "docs/filmframe.h"

#include "docs/backdrops.h"
#include "docs/filmcanvas.h"
#include "ringview/canvas/paintercanvas.h"
#include "ringview/ringrender.h"

#include <QPainter>

#include <algorithm>

namespace FilmFrame {

Camera camera(const geo::Rect &shot, QSize frame)
{
    using LaunchVideo::height;
    using LaunchVideo::width;
    double x = shot.midX() - shot.width() / 2, y = shot.midY() - shot.height() / 2;
    x = std::min(std::max(x, 0.0), width - shot.width());
    y = std::min(std::max(y, 0.0), height - shot.height());
    return {x, y, shot.width() > 0 ? frame.width() / shot.width() : 1};
}

QImage draw(const Constants &k, const Plan &plan)
{
    using LaunchVideo::height;
    using LaunchVideo::width;
    QImage out(k.size, QImage::Format_ARGB32_Premultiplied);
    if (out.isNull())
        return out;
    out.fill(Qt::black);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);

    // The canvas in points, y down, seen through the camera.
    const Camera cam = camera(plan.shot, k.size);
    const double shotHeight = k.size.height() / cam.scale;
    painter.scale(cam.scale, cam.scale);
    painter.translate(-cam.left, -(height - cam.bottom - shotHeight));
    const QRectF whole(0, 0, width, height);
    if (plan.previous) {
        painter.drawImage(whole, plan.previous->picture);
        painter.setOpacity(plan.fade);
        painter.drawImage(whole, plan.current.picture);
        painter.setOpacity(1);
    } else {
        painter.drawImage(whole, plan.current.picture);
    }
    for (const Ring &ring : plan.rings) {
        DocsShots::drawBackdrop(*ring.state.look, ring.state, plan.current.picture, plan.current.blurred, ring.progress,
                                true, painter);
        PainterCanvas canvas(painter, height);
        RingRender::render(canvas, ring.state, true, 0);
    }
    painter.drawImage(QPointF(plan.pointer.x - k.hotSpot.x(), height - plan.pointer.y - k.hotSpot.y()), k.arrow);

    if (plan.endCard > 0 && !k.endCard.isNull()) {
        painter.resetTransform();
        const double s = std::max(double(k.size.width()) / k.endCard.width(), double(k.size.height()) / k.endCard.height());
        const QSizeF drawn(k.endCard.width() * s, k.endCard.height() * s);
        painter.setOpacity(std::min(plan.endCard, 1.0));
        painter.drawImage(QRectF(QPointF((k.size.width() - drawn.width()) / 2, (k.size.height() - drawn.height()) / 2), drawn),
                          k.endCard, QRectF(0, 0, k.endCard.width(), k.endCard.height()));
    }
    painter.end();
    return out.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
}

} // namespace FilmFrame
