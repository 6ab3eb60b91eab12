#pragma once

#include "ringview/canvas/canvas.h"

#include <optional>
#include <vector>

// A canvas that draws nothing and keeps every call, for tests of what the looks and the ring view draw
// and in which order. Each call also carries the glow in force when it was made.
class RecordingCanvas final : public Canvas {
public:
    enum class Op { fill, stroke, radial, image, icon, text, beginGlow, endGlow, save, restore, clip, beginLayer, endLayer };

    struct Glow {
        QColor color;
        double blur = 0;
        geo::Size offset;
    };

    struct Call {
        Op op = Op::fill;
        QPainterPath path;              // fill, stroke, clip
        QColor color;                   // fill, stroke, text, beginGlow
        double width = 0;               // stroke
        QList<double> dash;             // stroke
        Qt::PenCapStyle cap = Qt::RoundCap;
        QList<QColor> colors;           // radial
        QList<double> locations;        // radial
        geo::Point center;              // radial
        double r0 = 0, r1 = 0;          // radial
        geo::Rect rect;                 // image, text (the box)
        double alpha = 1;               // image, beginLayer
        QImage picture;                 // image
        QIcon icon;                     // icon
        QStringList lines;              // text
        QFont font;                     // text
        Qt::Alignment alignment;        // text
        double blur = 0;                // beginGlow
        geo::Size offset;               // beginGlow
        std::optional<Glow> glow;       // the glow in force when the call was made

        bool drawsSomething() const
        {
            return op == Op::fill || op == Op::stroke || op == Op::radial || op == Op::image || op == Op::icon
                || op == Op::text;
        }
    };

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

    const std::vector<Call> &calls() const { return m_calls; }
    // Only the calls that put paint down (fill, stroke, radial, image, icon, text), in order.
    std::vector<Call> drawing() const;
    // Names of the operations in order ("fill", "stroke", "glow", "endGlow", …), for order checks.
    QStringList ops() const;
    void clear() { m_calls.clear(); m_glows.clear(); }

    static QString name(Op op);

private:
    Call &record(Op op);

    std::vector<Call> m_calls;
    std::vector<Glow> m_glows;
};
