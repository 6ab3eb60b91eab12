#include "ring/resultsfoldericon.h"

#include "platform/iconlookup.h"
#include "ring/logging.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>
#include <utility>

namespace ResultsFolderIcon {

namespace {

QIcon themeFolder()
{
    return platform::iconlookup::theme({QStringLiteral("folder")});
}

// The desktop's folder picture `pixels` square, from the theme size that stays sharp at it.
QImage folderPicture(const QIcon &folder, int pixels)
{
    if (folder.isNull())
        return {};
    QImage image = folder.pixmap(sourceSize(folder.availableSizes(), pixels), 1.0).toImage();
    if (image.isNull() || image.size() == QSize(pixels, pixels))
        return image;
    return image.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// The mark in a 512-point square (y down): an open ring with a point in its gap and a disc in its centre,
// `grow` points wider all round.
void paintMark(QPainter &p, QPointF c, const QColor &colour, double grow)
{
    const double radius = 76;
    QPainterPath arc;
    const QRectF circle(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius);
    arc.arcMoveTo(circle, 75.6);
    arc.arcTo(circle, 75.6, 374.4 - 75.6);
    p.strokePath(arc, QPen(colour, 22.04 + 2 * grow, Qt::SolidLine, Qt::RoundCap));
    const double angle = M_PI / 4;
    const QPointF point(c.x() + radius * std::cos(angle), c.y() - radius * std::sin(angle));
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(point, 22.8 + grow, 22.8 + grow);
    p.drawEllipse(c, 18.24 + grow, 18.24 + grow);
}

} // namespace

QImage picture(const QIcon &folderIcon, int pixels)
{
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QImage folder = folderPicture(folderIcon, pixels);
    if (!folder.isNull()) {
        p.drawImage(QRectF(0, 0, pixels, pixels), folder);
    } else {
        static std::atomic<bool> told = false;
        if (!told.exchange(true))
            qCWarning(lcRing) << "the icon theme has no folder icon; the results folder's icon shows the mark alone";
    }
    p.scale(pixels / 512.0, pixels / 512.0);
    // A little below the folder's middle: a white edge all round the mark, then the mark.
    const QPointF centre(256, 512 - 0.41 * 512);
    paintMark(p, centre, QColor::fromRgbF(1, 1, 1, 0.6f), 7);
    paintMark(p, centre, QColor::fromRgbF(0.13f, 0.42f, 0.76f, 0.92f), 0);
    return image;
}

namespace {

// Draws the picture afresh for every size asked, so that no size is a scaled copy of another. The theme's
// folder icon is looked up once, on the thread that makes the icon (the ring draws on another).
class Engine final : public QIconEngine {
public:
    explicit Engine(QIcon folder) : m_folder(std::move(folder)) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode, QIcon::State) override
    {
        const double scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const int side = std::max(1, int(std::lround(std::min(rect.width(), rect.height()) * scale)));
        painter->drawImage(QRectF(rect), picture(m_folder, side));
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        return size.isEmpty() ? QPixmap() : QPixmap::fromImage(picture(m_folder, std::min(size.width(), size.height())));
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal) override
    {
        return pixmap(size, mode, state);
    }
    QIconEngine *clone() const override { return new Engine(m_folder); }
    QString key() const override { return QStringLiteral("ondrel.resultsfolder"); }

private:
    QIcon m_folder;
};

} // namespace

QSize sourceSize(const QList<QSize> &available, int pixels)
{
    std::optional<QSize> larger, largest;
    for (const QSize &size : available) {
        if (size.width() >= pixels && (!larger || size.width() < larger->width()))
            larger = size;
        if (!largest || size.width() > largest->width())
            largest = size;
    }
    if (larger)
        return *larger;
    return largest.value_or(QSize(pixels, pixels));
}

QImage picture(int pixels)
{
    return picture(themeFolder(), pixels);
}

QIcon icon()
{
    return QIcon(new Engine(themeFolder()));
}

} // namespace ResultsFolderIcon
