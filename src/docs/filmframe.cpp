/*
 * Paints a frame in layers: black, the scene being left, the current scene at the fade's opacity,
 * the rings, the pointer and the end card. Shots and the pointer measure y upwards while the
 * painter's y runs down, so y is flipped where the two meet. `seen` and `draw` share one camera
 * transform, so a picture made by `seen` for the same shot lines up with the scene faded in over
 * it.
 */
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
    // A shot that fits is pushed back inside the canvas, keeping its size: one 960 points wide
    // centred at x = 300 would begin at −180 and is moved to 0.
    x = std::min(std::max(x, 0.0), width - shot.width());
    y = std::min(std::max(y, 0.0), height - shot.height());
    return {x, y, shot.width() > 0 ? frame.width() / shot.width() : 1};
}

namespace {

// The canvas in points, y down, seen through the camera.
void lookThrough(QPainter &painter, const geo::Rect &shot, QSize frame)
{
    const Camera cam = camera(shot, frame);
    const double shotHeight = frame.height() / cam.scale;
    painter.scale(cam.scale, cam.scale);
    // The shot's top edge, bottom + shotHeight measured upwards, becomes the frame's top. For a
    // 3840 × 2160 frame and a 960 × 540 shot with its bottom at 540, the scale is 4 and the
    // vertical shift 1080 − 540 − 540 = 0.
    painter.translate(-cam.left, -(LaunchVideo::height - cam.bottom - shotHeight));
}

} // namespace

QImage seen(const Constants &k, const QImage &picture, const geo::Rect &shot)
{
    QImage out(k.size, QImage::Format_ARGB32_Premultiplied);
    if (out.isNull())
        return out;
    out.fill(Qt::black);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    lookThrough(painter, shot, k.size);
    painter.drawImage(QRectF(0, 0, LaunchVideo::width, LaunchVideo::height), picture);
    return out;
}

void draw(const Constants &k, const Plan &plan, QImage &out)
{
    using LaunchVideo::height;
    using LaunchVideo::width;
    if (out.size() != k.size || out.format() != QImage::Format_ARGB32_Premultiplied)
        out = QImage(k.size, QImage::Format_ARGB32_Premultiplied);
    if (out.isNull())
        return;
    out.fill(Qt::black);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    // This picture is already in frame pixels, so it goes down before the camera's transform is
    // set.
    if (!plan.previousSeen.isNull())
        painter.drawImage(QPoint(0, 0), plan.previousSeen);

    lookThrough(painter, plan.shot, k.size);
    const QRectF whole(0, 0, width, height);
    if (plan.previous || !plan.previousSeen.isNull()) {
        if (plan.previous)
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

    if (const QImage &card = plan.endCardPicture; plan.endCard > 0 && !card.isNull()) {
        painter.resetTransform();
        // The larger ratio makes the card cover the frame: a 1000 × 1000 card in 3840 × 2160 is
        // drawn 3840 × 3840, losing 840 pixels at the top and bottom.
        const double s = std::max(double(k.size.width()) / card.width(), double(k.size.height()) / card.height());
        const QSizeF drawn(card.width() * s, card.height() * s);
        painter.setOpacity(std::min(plan.endCard, 1.0));
        painter.drawImage(QRectF(QPointF((k.size.width() - drawn.width()) / 2, (k.size.height() - drawn.height()) / 2), drawn),
                          card, QRectF(0, 0, card.width(), card.height()));
    }
    painter.end();
}

} // namespace FilmFrame
