#pragma once

#include "ringview/canvas/canvas.h"

#include <QPainter>
#include <QTransform>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The canvas over QPainter. It takes the painter as the caller set it up (y down, any translation or
// uniform scale, the device's pixel ratio), flips once so that the ring's y-up geometry lands the right way
// up, and draws text and pictures upright.
//
// What QPainter lacks is built here: shadows (the shapes' coverage blurred, tinted and laid under them),
// gradients that stop at their end circles, and transparency layers. Consecutive glows of one colour, blur
// and offset share a single blurred shadow layer under all of their shapes, so a look that glows many short
// strokes pays for one blur, not one per stroke.
class PainterCanvas final : public Canvas {
public:
    // `height`: the height of the drawing area in points; the ring's y = 0 is its bottom edge.
    PainterCanvas(QPainter &painter, double height);
    ~PainterCanvas() override;
    PainterCanvas(const PainterCanvas &) = delete;
    PainterCanvas &operator=(const PainterCanvas &) = delete;

    // Lays down anything still waiting for its shadow. Done by the destructor too.
    void finish();

    // For a picture drawn once (a staged desktop, an end card): each shadow is laid down at the resolution it
    // was blurred at and not kept for later frames, so that no shadow as large as the picture is made or held.
    void drawOnce() { m_keepShadows = false; }

    // Runs `paint` on the ring's paint thread, one of Qt's global pool threads (PaintThread), and waits for
    // it. Qt's raster engine spreads every fill of more than a few dozen spans over that pool unless the
    // painting thread is one of the pool's own; for the ring's many small shapes the hand-overs cost far more
    // than they save, so a frame drawn into a picture is best drawn through here. When no pool thread can be
    // had, `paint` runs on the caller.
    static void paintSerially(const std::function<void()> &paint);

    // Icons rendered per pixel size, pictures' shadows, radial gradients and glows are each worked out
    // once and kept (a few dozen of each at most) for the next frames; this lets all of them go, for when
    // the ring hides.
    static void releaseKeptPictures();

    void fill(const QPainterPath &path, const QColor &color) override;
    void stroke(const QPainterPath &path, const QColor &color, double width, const QList<double> &dash,
                Qt::PenCapStyle cap) override;
    void radial(const QList<QColor> &colors, const QList<double> &locations, geo::Point center, double r0,
                double r1) override;
    void image(const QImage &picture, const geo::Rect &rect, double alpha) override;
    void icon(const QIcon &icon, const geo::Rect &rect, double alpha) override;
    void text(const QStringList &lines, const geo::Rect &box, const QFont &font, const QColor &color,
              Qt::Alignment alignment) override;
    void beginGlow(const QColor &color, double blur, geo::Size offset) override;
    void endGlow() override;
    void save() override;
    void restore() override;
    void clip(const QPainterPath &path) override;
    void beginLayer(double alpha) override;
    void endLayer() override;

private:
    struct Glow {
        QColor color;
        double blur = 0;
        geo::Size offset;
    };
    // One shape's contribution to a shadow, in ring coordinates.
    struct Shape {
        QPainterPath path;        // filled, or stroked with `pen` when it has a width
        std::optional<QPen> pen;
        QImage picture;           // or a picture's coverage in `rect`
        QRectF rect;              // target rect of the picture, y-down points
        double alpha = 1;         // the glow colour's alpha times the shape's own
    };
    struct Batch {
        Glow glow;
        std::vector<Shape> shapes;
        std::vector<std::function<void()>> draws;
    };
    struct Layer {
        std::unique_ptr<QImage> image; // the painter keeps its address
        std::unique_ptr<QPainter> painter;
        QPainter *outer = nullptr;
        double alpha = 1;
    };

    // A blurred, tinted shadow and where it goes (device-logical units, before the glow's offset).
    struct Sprite {
        QImage image;
        QRectF rect;
    };

    void submit(std::function<void()> draw, std::optional<Shape> shape);
    void flush();
    void drawShadow(const Batch &batch);
    // `onlyVisible`: leave out what falls outside the device (not for shadows kept for later).
    std::optional<Sprite> renderShadow(const Glow &glow, const std::vector<Shape> &shapes, bool onlyVisible) const;
    void drawSprite(const Sprite &sprite, const Glow &glow);
    QRectF flipped(const geo::Rect &r) const { return QRectF(r.minX(), m_height - r.maxY(), r.width(), r.height()); }
    void usePathSpace() { m_painter->setWorldTransform(m_flip); }
    void useUprightSpace() { m_painter->setWorldTransform(m_base); }

    QPainter *m_painter;
    double m_height;
    QTransform m_base;  // the caller's transform: points, y down
    QTransform m_flip;  // ring coordinates (y up) into the caller's
    double m_scale = 1; // points of the caller's space per ring point
    bool m_keepShadows = true;
    std::vector<Glow> m_glows;
    std::optional<Batch> m_batch;
    std::vector<Layer> m_layers;
};
