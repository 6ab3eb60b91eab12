/*
 * Matches a pool of glass views to a list of pieces by index: missing views are made, used ones
 * are reconfigured in full and surplus ones are hidden. The list is remembered even when no views
 * can be made.
 */
#include "ringview/looks/liquidglassbackdrop.h"

namespace {
// The dock-glass variant of the system glass view.
constexpr int dockGlassVariant = 2;
} // namespace

LiquidGlassBackdrop::LiquidGlassBackdrop(QWidget *parent, GlassViewFactory factory)
    : QWidget(parent), m_factory(std::move(factory))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

LiquidGlassBackdrop::~LiquidGlassBackdrop() = default;

bool LiquidGlassBackdrop::hasDockGlass(GlassView &fresh)
{
    if (!m_hasDockGlass)
        m_hasDockGlass = fresh.hasVariant();
    return *m_hasDockGlass;
}

void LiquidGlassBackdrop::setPieces(const QList<GlassPiece> &pieces)
{
    if (pieces == m_shown)
        return;
    m_shown = pieces;
    if (!m_factory)
        return;
    // All changes land together, as one update of the window.
    const bool updates = updatesEnabled();
    setUpdatesEnabled(false);
    while (m_views.size() < size_t(pieces.size())) {
        std::unique_ptr<GlassView> view = m_factory();
        // A failed creation ends the growth; the views that exist still show the first pieces.
        if (!view)
            break;
        if (hasDockGlass(*view))
            view->setVariant(dockGlassVariant);
        else
            view->setClearStyle();
        m_views.push_back(std::move(view));
    }
    for (size_t i = 0; i < m_views.size(); ++i) {
        GlassView &view = *m_views[i];
        if (i >= size_t(pieces.size())) {
            view.setVisible(false);
            continue;
        }
        const GlassPiece &p = pieces[qsizetype(i)];
        view.setVisible(true);
        view.setFrame(p.rect);
        view.setCornerRadius(p.cornerRadius);
        // Moves the outline into the view's own coordinates: a piece at x 40 gets a mask shifted
        // by -40. The other branch must clear the mask, since a reused view may still carry one.
        if (p.mask)
            view.setMask(p.mask->translated(-p.rect.minX(), -p.rect.minY()));
        else
            view.setMask(std::nullopt);
    }
    setUpdatesEnabled(updates);
}
