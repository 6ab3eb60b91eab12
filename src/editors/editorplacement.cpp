/*
 * Centres a window on one screen's visible frame, though the pointer is matched against the full
 * frames.
 */
#include "editors/editorplacement.h"

namespace EditorPlacement {

std::optional<geo::Point> origin(const QList<platform::ScreenInfo> &screens, std::optional<geo::Point> pointer,
                                 QSize size)
{
    if (screens.isEmpty())
        return std::nullopt;
    std::optional<platform::ScreenInfo> screen;
    if (pointer) {
        for (const platform::ScreenInfo &candidate : screens)
            if (candidate.frame.contains(*pointer)) {
                screen = candidate;
                break;
            }
    }
    if (!screen)
        screen = screens.first();
    const geo::Rect &visible = screen->visibleFrame;
    // A visible frame centred at (960, 520) and a 760 × 500 window give (580, 270).
    return geo::Point(visible.midX() - size.width() * 0.5, visible.midY() - size.height() * 0.5);
}

} // namespace EditorPlacement
