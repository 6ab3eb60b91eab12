/*
 * Shows a still picture of the ring, as the current settings would draw it, on top of the desktop
 * picture. The list of apps is read at construction; present() takes the appearance and the scale,
 * and arrange() then hands everything to the ring view and prepares the images that paintEvent()
 * draws. The wallpaper and its frosted copy are kept until the size or the appearance changes,
 * while the piece of frost behind the ring is cut anew on each arrangement. The ring itself is
 * drawn by the child stage, over what this widget paints.
 */
#include "ringview/ringpreview.h"

#include "platform/desktoppicture.h"
#include "platform/registry.h"
#include "ring/appsource.h"
#include "ring/settings.h"
#include "ringview/looks/lookfactory.h"
#include "ringview/ringlayout.h"
#include "ringview/ringstage.h"
#include "ringview/ringview.h"
#include "ringview/wallpaper.h"

#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr int maxEntries = 12;
constexpr int maxPlaces = 6;

// `image` scaled to cover `pixels` and centred, the overflow cut off equally on both sides.
QImage filled(const QImage &image, QSize pixels)
{
    // Taking the larger of the two ratios leaves no side uncovered. A 4000 by 3000 image filling
    // 1000 by 500 gets the factor 0.25, is drawn at 1000 by 750 and starts at y = -125, losing 125
    // rows at the top and at the bottom. Transparent parts of the image end up on black.
    QImage out(pixels, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::black);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const double s = std::max(double(pixels.width()) / image.width(), double(pixels.height()) / image.height());
    const QSizeF drawn(image.width() * s, image.height() * s);
    p.drawImage(QRectF(QPointF((pixels.width() - drawn.width()) / 2, (pixels.height() - drawn.height()) / 2), drawn), image);
    return out;
}

// The picture file decoded no larger than needed to fill `pixels`.
std::optional<QImage> decodeFilling(const QString &file, QSize pixels)
{
    QImageReader reader(file);
    reader.setAutoTransform(true);
    QSize full = reader.size();
    // A reader that cannot tell the size beforehand gives no picture here, and the caller moves on
    // to its next source.
    if (!full.isValid() || full.width() < 1 || full.height() < 1)
        return std::nullopt;
    // Decoders report the stored size; a rotated photo fills with its sides swapped.
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        full.transpose();
    // For a 6000 by 4000 photo filling 1200 by 600 the factor is 0.2, so it is decoded at 1200 by
    // 800. The factor is capped at 1: a picture that is too small is decoded as it is, and
    // filled() enlarges it.
    const double f = std::max(double(pixels.width()) / full.width(), double(pixels.height()) / full.height());
    const double longest = std::ceil(std::max(full.width(), full.height()) * std::min(f, 1.0));
    if (longest < std::max(full.width(), full.height())) {
        const QSize thumb = full.scaled(int(longest), int(longest), Qt::KeepAspectRatio);
        // The scaled size applies to the stored picture, before the reader rotates it, so the
        // sides swapped above are swapped back. The flag is also part of the 270° rotation, which
        // needs the same.
        reader.setScaledSize(reader.transformation() & QImageIOHandler::TransformationRotate90 ? thumb.transposed() : thumb);
    }
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

} // namespace

// ringApps() reads m_staged while the members are being initialised, so m_staged has to be
// declared before m_apps.
RingPreviewView::RingPreviewView(QWidget *parent, std::optional<QList<RingApp>> staged)
    : QWidget(parent), m_staged(std::move(staged)), m_stage(new RingStage(this)), m_apps(ringApps()),
      m_scale(::scale(Settings::iconSize()))
{
    // A picture, never a control: every click goes through to the window behind it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_stage->setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

RingPreviewView::~RingPreviewView() = default;

RingView *RingPreviewView::ringView() const
{
    return m_stage->ringView();
}

QList<RingApp> RingPreviewView::entries(const QList<RingApp> &apps, const QList<RingApp> &places)
{
    const QList<RingApp> kept = places.mid(0, maxPlaces);
    // Places are reserved first and the apps share what is left. With 3 places there is room for
    // 9: of 14 apps the first 8 are shown, then a "more" entry counting the other 6, which makes
    // 12 entries in all. Exactly 9 apps would fit without a "more" entry.
    const int room = std::max(maxEntries - int(kept.size()), 2);
    QList<RingApp> result;
    if (apps.size() > room) {
        result = apps.mid(0, room - 1);
        result.append(RingApp::more(int(apps.size()) - (room - 1)));
    } else {
        result = apps;
    }
    result.append(kept);
    return result;
}

std::optional<int> RingPreviewView::selection(const QList<RingApp> &apps)
{
    if (apps.isEmpty())
        return std::nullopt;
    for (int i = 0; i < apps.size(); ++i) {
        // Prefers the first entry with a process id that is not the "more" entry. If there is
        // none, the first entry is selected, so only an empty list has no selection.
        if (apps[i].pid() && !apps[i].moreCount())
            return i;
    }
    return 0;
}

QList<RingApp> RingPreviewView::ringApps() const
{
    // A staged list is only cut to the limit: it gets no "more" entry and no places, and the
    // settings are not read.
    if (m_staged)
        return m_staged->mid(0, maxEntries);
    const AppSource::Contents contents = AppSource::ringContents(Settings::appSet(), Settings::showPlaces());
    return entries(QList<RingApp>(contents.apps.begin(), contents.apps.end()),
                   QList<RingApp>(contents.places.begin(), contents.places.end()));
}

double RingPreviewView::intrinsicHeight() const
{
    // 8 entries at scale 1 need a square of 268, which gives a height of 300 with the margin of 16
    // above and below.
    return RingLayout(int(m_apps.size()), m_scale).size + 32;
}

QSize RingPreviewView::sizeHint() const
{
    // No width of its own: the section gives it the width it has.
    return {0, int(std::ceil(intrinsicHeight()))};
}

void RingPreviewView::setScale(double scale)
{
    if (scale == m_scale)
        return;
    m_scale = scale;
    // Makes the parent layout ask for the size hint again, since the height follows from the
    // scale. If that changes the size, resizeEvent() arranges once more.
    updateGeometry();
}

void RingPreviewView::present(bool dark, double scale)
{
    setDark(dark);
    setScale(scale);
    // Runs even when neither value changed, because arrange() reads the current look from the
    // settings and would otherwise miss a new one.
    arrange();
}

QImage RingPreviewView::desktopPicture(QSizeF size, double k, bool dark) const
{
    const QSize pixels(int(size.width() * k), int(size.height() * k));
    auto *desktop = platform::serviceIfInstalled<platform::DesktopPicture>();
    // The sources are tried in order: the picture file, the root picture, then the drawn
    // wallpaper. A staged preview goes straight to the drawn one, so it does not depend on the
    // user's desktop.
    if (!m_staged && desktop && !pixels.isEmpty()) {
        if (const auto file = desktop->file(dark)) {
            if (const auto image = decodeFilling(*file, pixels))
                return filled(*image, pixels);
        }
        if (const auto root = desktop->rootPicture(); root && !root->isNull())
            return filled(*root, pixels);
    }
    return Wallpaper::picture(size, dark);
}

void RingPreviewView::resizeEvent(QResizeEvent *)
{
    m_stage->setGeometry(rect());
    arrange();
}

void RingPreviewView::arrange()
{
    // The scale factors further down divide by the width and the height, so both must be above
    // zero.
    if (width() <= 0 || height() <= 0)
        return;
    const QSize bounds = size();

    // Decoding and frosting the picture is the costly part, so a call that changes only the look
    // or the scale reuses both images.
    if (!m_picture || m_picture->first != bounds || m_picture->second != m_dark) {
        m_picture = {bounds, m_dark};
        const double k = windowHandle() || window()->windowHandle() ? devicePixelRatioF() : 2.0;
        m_wall = desktopPicture(QSizeF(bounds), k, m_dark);
        m_frostSource = backdrop::frost(m_wall);
        ++m_picturesMade;
    }

    LookRef look(Settings::currentLook(m_dark));
    const LookBackdrop lookBackdrop = look->backdrop();
    RingView *view = ringView();
    m_stage->setGeometry(rect());
    view->setGeometry(m_stage->rect());
    view->setApps(m_apps);
    const RingLayout layout(int(m_apps.size()), m_scale);
    view->setLayout(layout);
    const geo::Point center(bounds.width() / 2.0, bounds.height() / 2.0);
    view->setRingCenter(center);
    view->setPlacementBounds(geo::Rect(0, 0, bounds.width(), bounds.height()));
    view->setLook(look);
    view->setDark(m_dark);
    view->setReduceMotion(true);
    const std::optional<int> selected = selection(m_apps);
    view->setSelectedApp(selected);
    // The selected entry also counts as the app in front, so one entry carries both marks.
    view->setFrontmostPID(selected ? m_apps[*selected].pid() : std::nullopt);
    view->update();

    // The stage's own blur stays hidden: the frost below stands in for it.
    m_stage->setBackdrop(lookBackdrop, false);
    m_stage->setBackdropAlpha(1);

    m_frostShape = backdrop::shape(lookBackdrop, layout);
    m_frost = {};
    if (m_frostShape) {
        m_tint = backdrop::tint(m_frostShape->material, m_dark);
        const double r = m_frostShape->outer;
        // Widget coordinates run down; the ring centre is the middle either way.
        m_frostRect = QRectF(center.x - r, bounds.height() - center.y - r, 2 * r, 2 * r);
        QImage piece;
        if (!m_frostSource.isNull()) {
            // The frosted image may have another resolution than the widget, so the rectangle is
            // converted to its pixels. If it is 1200 pixels wide for a widget of 600, a rectangle
            // 200 wide becomes a piece 400 pixels wide.
            const double sx = double(m_frostSource.width()) / bounds.width();
            const double sy = double(m_frostSource.height()) / bounds.height();
            piece = QImage(std::max(1, int(std::ceil(m_frostRect.width() * sx))),
                           std::max(1, int(std::ceil(m_frostRect.height() * sy))), QImage::Format_ARGB32_Premultiplied);
            // A ring larger than the widget reaches past the picture; those parts of the piece
            // stay transparent.
            piece.fill(Qt::transparent);
            QPainter p(&piece);
            // The negative offset moves the rectangle's top left corner to the origin of the
            // piece, so just the part behind the ring lands in it. The painter ends with this
            // block, before the piece is passed on.
            p.drawImage(QPointF(-m_frostRect.x() * sx, -m_frostRect.y() * sy), m_frostSource);
        }
        const double k = windowHandle() || window()->windowHandle() ? devicePixelRatioF() : 2.0;
        m_frost = backdrop::compose(*m_frostShape, piece, m_dark, k);
    }
    update();
}

void RingPreviewView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath corners;
    corners.addRoundedRect(QRectF(rect()), 8, 8);
    // Clips the wallpaper and the frost alike to the rounded corners; the child stage paints
    // separately and is not affected.
    p.setClipPath(corners);
    if (!m_wall.isNull())
        p.drawImage(QRectF(rect()), m_wall);
    if (m_frostShape && !m_frost.isNull())
        p.drawImage(m_frostRect, m_frost);
}

RingPreviewView *RingPreview::makeView(QWidget *parent, const std::optional<QList<RingApp>> &staged) const
{
    auto *view = new RingPreviewView(parent, staged);
    // The view is brought up to date before it is returned, so it already has its scale when a
    // layout first asks for its height.
    update(*view);
    return view;
}

void RingPreview::update(RingPreviewView &view) const
{
    view.present(dark, scale(iconSize));
}
