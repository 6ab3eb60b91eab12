#pragma once

#include "geo/rect.h"
#include "ringview/looks/backdropblur.h"
#include "ringview/looks/ringlook.h"

#include <QImage>
#include <QWidget>

#include <optional>

class RingView;

// The ring's content: the frosted backdrop shaped as the look asks (a disc, a soft veil or a band around
// the ring), painted by the stage itself, and the ring view on top, filling the stage. The backdrop is
// drawn only in the square around the ring centre; its picture is the blurred part of `desktop`, the
// screen under the panel as the owner captured it. Where no compositor makes the panel translucent, the
// owner asks for the whole desktop to be painted behind everything, so the panel looks see-through.
//
// Coordinates are the ring view's: points, y up, origin at the stage's bottom-left corner.
class RingStage final : public QWidget {
    Q_OBJECT

public:
    explicit RingStage(QWidget *parent = nullptr);
    ~RingStage() override;

    RingView *ringView() const { return m_ringView; }

    // The picture of what lies under the stage: `area` is where it sits, in stage coordinates; `opaque`
    // paints it behind everything. A null picture leaves only the tint in the backdrop's shape.
    void setDesktop(const QImage &picture, const geo::Rect &area, bool opaque);
    // One more opaque picture of the desktop behind everything, at `area` (stage coordinates), for where the
    // ring draws beyond the first picture; gone with the next setDesktop or clearDesktop.
    void addDesktopPart(const QImage &picture, const geo::Rect &area);
    // Shapes the backdrop for the look, around the ring view's centre and for its layout. With `blurs`
    // false, or a look without a blurred backdrop, the blur is hidden. Leaves the alpha alone.
    void setBackdrop(const LookBackdrop &backdrop, bool blurs);
    void setBackdropAlpha(double alpha);
    // Hides the blur's content and sets its alpha to 0 (what hiding the panel does).
    void clearBackdrop();
    void clearDesktop();
    // Where the desktop's picture sits; empty without one.
    geo::Rect desktopArea() const { return m_desktop.isNull() ? geo::Rect() : m_desktopArea; }

    // What the backdrop is now, for the owner and for tests.
    bool blurVisible() const { return m_blurVisible; }
    geo::Rect blurFrame() const { return m_blurFrame; }
    double blurAlpha() const { return m_alpha; }
    bool hasBlurPicture() { return !blurPicture().isNull(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRectF toWidget(const geo::Rect &rect) const;
    // The blurred backdrop, made from the source at its first use.
    const QImage &blurPicture();
    void takeBlurSource();

    RingView *m_ringView = nullptr;
    QImage m_desktop;
    geo::Rect m_desktopArea;
    QList<std::pair<QImage, geo::Rect>> m_desktopParts;
    bool m_opaque = false;
    bool m_blurVisible = false;
    geo::Rect m_blurFrame;
    std::optional<backdrop::Shape> m_shape;
    QImage m_blurPicture;
    QImage m_blurSource;     // the desktop under the blur's square, until it is blurred
    bool m_blurDark = false;
    bool m_blurPending = false;
    bool m_blurOfDesktop = false; // the blur is of a desktop picture, not of nothing
    double m_alpha = 0;
};
