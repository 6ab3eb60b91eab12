#include "ringview/ringstage.h"

#include "ringview/ringview.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

RingStage::RingStage(QWidget *parent) : QWidget(parent), m_ringView(new RingView(this))
{
    // The stage paints its backdrop with alpha; nothing behind it is painted by Qt.
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
}

RingStage::~RingStage() = default;

QRectF RingStage::toWidget(const geo::Rect &r) const
{
    return {r.minX(), height() - r.maxY(), r.width(), r.height()};
}

void RingStage::setDesktop(const QImage &picture, const geo::Rect &area, bool opaque)
{
    m_desktop = picture;
    m_desktopArea = area;
    m_desktopParts.clear();
    m_opaque = opaque && !picture.isNull();
    // A backdrop set before the desktop was taken blurs it now.
    if (m_blurVisible && !m_blurOfDesktop)
        takeBlurSource();
    update();
}

void RingStage::addDesktopPart(const QImage &picture, const geo::Rect &area)
{
    if (picture.isNull() || area.isEmpty())
        return;
    m_desktopParts.append({picture, area});
    update(toWidget(area).toAlignedRect());
}

void RingStage::clearDesktop()
{
    m_desktop = {};
    m_desktopArea = {};
    m_desktopParts.clear();
    m_opaque = false;
    update();
}

void RingStage::setBackdrop(const LookBackdrop &look, bool blurs)
{
    const RingViewState &view = m_ringView->state();
    m_shape = backdrop::shape(look, view.layout);
    if (!blurs || !m_shape) {
        m_blurVisible = false;
        m_blurPicture = {};
        m_blurSource = {};
        m_blurPending = false;
        m_blurOfDesktop = false;
        update();
        return;
    }
    const double r = m_shape->outer;
    const geo::Point c = view.ringCenter;
    // The ring view fills the stage, so its coordinates are the stage's.
    m_blurFrame = {c.x - r, c.y - r, 2 * r, 2 * r};
    m_blurVisible = true;

    m_blurDark = view.dark;
    takeBlurSource();
    update();
}

// The part of the desktop under the blur's square; it is blurred when the backdrop is first drawn, after
// the panel is on screen, since an opening starts with the backdrop faded out.
void RingStage::takeBlurSource()
{
    m_blurSource = {};
    if (!m_desktop.isNull() && !m_desktopArea.isEmpty()) {
        const double sx = m_desktop.width() / m_desktopArea.width();
        const double sy = m_desktop.height() / m_desktopArea.height();
        const geo::Rect part = m_blurFrame.intersected(m_desktopArea);
        if (!part.isEmpty()) {
            // The picture's rows run down from the area's top edge.
            const QRect source(int(std::floor((part.minX() - m_desktopArea.minX()) * sx)),
                               int(std::floor((m_desktopArea.maxY() - part.maxY()) * sy)),
                               int(std::ceil(part.width() * sx)), int(std::ceil(part.height() * sy)));
            QImage square(std::max(1, int(std::ceil(m_blurFrame.width() * sx))),
                          std::max(1, int(std::ceil(m_blurFrame.height() * sy))), QImage::Format_ARGB32_Premultiplied);
            // Off the screen's edge there is nothing to blur; black reads as the edge of the display.
            square.fill(Qt::black);
            QPainter p(&square);
            const QRectF target((part.minX() - m_blurFrame.minX()) * sx, (m_blurFrame.maxY() - part.maxY()) * sy,
                                part.width() * sx, part.height() * sy);
            p.drawImage(target, m_desktop, QRectF(source));
            p.end();
            m_blurSource = std::move(square);
        }
    }
    m_blurOfDesktop = !m_blurSource.isNull();
    m_blurPicture = {};
    m_blurPending = true;
}

const QImage &RingStage::blurPicture()
{
    if (m_blurPending && m_shape) {
        m_blurPending = false;
        m_blurPicture = backdrop::compose(*m_shape, backdrop::frost(m_blurSource), m_blurDark, devicePixelRatioF());
        m_blurSource = {};
    }
    return m_blurPicture;
}

void RingStage::setBackdropAlpha(double alpha)
{
    if (alpha == m_alpha)
        return;
    m_alpha = alpha;
    if (m_blurVisible)
        update(toWidget(m_blurFrame).toAlignedRect());
}

void RingStage::clearBackdrop()
{
    m_blurOfDesktop = false;
    m_blurPicture = {};
    m_blurSource = {};
    m_blurPending = false;
    m_alpha = 0;
    update();
}

void RingStage::resizeEvent(QResizeEvent *)
{
    m_ringView->setGeometry(rect());
}

void RingStage::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.setClipRegion(event->region());
    if (m_opaque)
        p.drawImage(toWidget(m_desktopArea), m_desktop);
    for (const auto &[picture, area] : m_desktopParts)
        if (event->region().intersects(toWidget(area).toAlignedRect()))
            p.drawImage(toWidget(area), picture);
    if (m_blurVisible && m_alpha > 0 && !blurPicture().isNull()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setOpacity(std::clamp(m_alpha, 0.0, 1.0));
        p.drawImage(toWidget(m_blurFrame), m_blurPicture);
    }
}
