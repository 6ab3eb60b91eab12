#pragma once

#include "ringview/looks/glassshapes.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// One system glass view as the backdrop drives it. The geometry is the backdrop's own (y up).
class GlassView {
public:
    virtual ~GlassView() = default;
    // Whether this kind of view offers the dock-glass variant.
    virtual bool hasVariant() const = 0;
    virtual void setVariant(int variant) = 0;
    // The clear style, for views without the variant.
    virtual void setClearStyle() = 0;
    virtual void setVisible(bool visible) = 0;
    virtual void setFrame(const geo::Rect &frame) = 0;
    virtual void setCornerRadius(double radius) = 0;
    // Cuts the glass to `mask`, given in the view's own coordinates; none shows the whole rounded rectangle.
    virtual void setMask(const std::optional<QPainterPath> &mask) = 0;
};

// Makes glass views; none where the system has no glass.
using GlassViewFactory = std::function<std::unique_ptr<GlassView>()>;

// Sits directly behind the ring view and keeps one glass view per glass shape the look registered, each cut
// to its shape. It draws nothing itself. Views are pooled: the pool grows to the most pieces ever shown and
// hides what it does not need.
class LiquidGlassBackdrop final : public QWidget {
    Q_OBJECT

public:
    // Without a factory (no system glass, as on X11) the backdrop keeps its bookkeeping and shows nothing.
    explicit LiquidGlassBackdrop(QWidget *parent = nullptr, GlassViewFactory factory = {});
    ~LiquidGlassBackdrop() override;

    // Makes the glass views show exactly `pieces`; nothing happens when they equal what is shown.
    void setPieces(const QList<GlassPiece> &pieces);

    const QList<GlassPiece> &shown() const { return m_shown; }
    int poolSize() const { return int(m_views.size()); }

private:
    bool hasDockGlass(GlassView &fresh);

    GlassViewFactory m_factory;
    std::vector<std::unique_ptr<GlassView>> m_views;
    QList<GlassPiece> m_shown;
    std::optional<bool> m_hasDockGlass; // asked of the first view made, then kept
};
