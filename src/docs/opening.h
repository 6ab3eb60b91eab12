#pragma once

#include "docs/stagedcast.h"
#include "geo/point.h"
#include "geo/rect.h"

#include <memory>
#include <optional>

class RingView;

// One opening of the real ring view in the launch film, following the scripted pointer.
namespace LaunchVideo {

class Opening final {
public:
    // The width in points of the preview of a selected window: the largest a window's picture is shown.
    static constexpr double previewWidth = 380;

    Opening(const DocsShots::Staged &staged, geo::Point center, double opens, double closes);
    ~Opening();
    Opening(const Opening &) = delete;
    Opening &operator=(const Opening &) = delete;

    // opens ≤ t < closes + 0.14 (the ring goes out over 0.14 s).
    bool isOpen(double t) const;
    // Appear progress: in over 0.18 s from opening, out over 0.14 s from closing.
    double progress(double t) const;
    // Follows the pointer for one frame: selects the slot it points at, fans out that app's windows once the
    // pointer reaches the icons, and from then on selects among the chips.
    void follow(geo::Point p, const DocsShots::Staged &staged);

    RingView &view() const { return *m_view; }
    double opens() const { return m_opens; }
    double closes() const { return m_closes; }
    bool chipsShown() const { return m_chipsShown; }

    // Where the script aims for app slot `app` and its chip `chip` around centre `c`: the icon's point, the
    // chip's centre, and the area that frames the ring, the chips and the chip's preview. None when the app
    // has no chips or no chip of that number.
    struct Target {
        geo::Point icon, chip;
        geo::Rect framing;
    };
    static std::optional<Target> target(const DocsShots::Staged &staged, geo::Point c, int app, int chip);

private:
    std::unique_ptr<RingView> m_view;
    double m_opens, m_closes;
    bool m_chipsShown = false;
};

} // namespace LaunchVideo
