#include "editors/videostage.h"

#include "editors/videoplayer.h"
#include "ring/localization.h"
#include "ringview/canvas/canvas.h"
#include "ringview/canvas/draw.h"

#include <QResizeEvent>

namespace {
constexpr double inset = 12;
}

VideoStage::VideoStage(const QString &path, QWidget *parent)
    : YUpView(parent), m_player(std::make_unique<VideoPlayer>(path, true, VideoPlayer::Clock{}, VideoPlayer::Sizing::bound))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(200, 120);
    connect(m_player.get(), &VideoPlayer::loaded, this, [this] {
        const QSize size = m_player->displaySize();
        if (size.width() > 0)
            setDisplaySize(QSizeF(size));
    });
    connect(m_player.get(), &VideoPlayer::frameChanged, this, [this] { update(); });
    connect(m_player.get(), &VideoPlayer::failed, this, [this] { update(); });
}

VideoStage::~VideoStage() = default;

void VideoStage::setDisplaySize(QSizeF size)
{
    m_displaySize = size;
    relayout();
}

geo::Rect VideoStage::videoArea() const
{
    // No part of the view lies under a title bar here: there is no safe-area inset to take off.
    return bounds().insetBy(inset, inset);
}

geo::Rect VideoStage::fit(const geo::Rect &area, QSizeF size)
{
    if (!(size.width() > 0) || !(size.height() > 0))
        return area;
    const double scale = std::min(area.width() / size.width(), area.height() / size.height());
    const double width = size.width() * scale;
    const double height = size.height() * scale;
    return {area.midX() - width / 2, area.midY() - height / 2, width, height};
}

geo::Rect VideoStage::videoRect() const
{
    return fit(videoArea(), m_displaySize);
}

void VideoStage::relayout()
{
    // The pictures are made at the size they are shown in device pixels, never larger than the movie.
    const geo::Rect rect = videoRect();
    const double ratio = devicePixelRatioF();
    if (rect.width() > 0 && rect.height() > 0)
        m_player->setFrameBound(QSize(int(std::ceil(rect.width() * ratio)), int(std::ceil(rect.height() * ratio))));
    update();
    emit laidOut();
}

void VideoStage::resizeEvent(QResizeEvent *event)
{
    YUpView::resizeEvent(event);
    relayout();
}

void VideoStage::draw(Canvas &canvas)
{
    canvas.fill(Draw::roundedRect(bounds(), 0), Qt::black);
    // Until the film is open the stage shows its first key frame, or until then says that it is loading,
    // rather than standing black as if the film were black.
    if (m_player->state() == VideoPlayer::State::loading && m_player->image().isNull()) {
        Draw::text(canvas, L(QStringLiteral("Loading…")), videoArea(), 13, QFont::Normal, QColor(255, 255, 255, 170));
        return;
    }
    const QImage &image = m_player->image();
    if (!image.isNull())
        canvas.image(image, m_displaySize.width() > 0 ? videoRect() : fit(videoArea(), QSizeF(image.size())));
}
