#pragma once

#include "ringview/looks/ringlook.h"
#include "ringview/ringlayout.h"

#include <QColor>
#include <QImage>

#include <optional>

// The frosted backdrop behind the ring, made by our own code: the window system offers no blur behind a
// window, so the ring's panel blurs a capture of the screen and the Settings preview blurs the desktop
// picture, both masked to the shape the look asks for and tinted like the material.
namespace backdrop {

enum class Mask {
    shape, // a filled circle, or a ring when `inner` is above 0
    soft,  // a circle that stays opaque to 85 % of its radius and fades out at the edge
};

struct Shape {
    double outer = 0; // radius of the backdrop around the ring centre
    double inner = 0; // radius of the cut-out centre (band only), 0 for none
    Mask mask = Mask::shape;
    BackdropMaterial material = BackdropMaterial::hudWindow;
    bool operator==(const Shape &) const = default;
};

// The shape of a look's backdrop for a layout; none for `none` and `liquidGlass` (no blur on this system).
std::optional<Shape> shape(const LookBackdrop &backdrop, const RingLayout &layout);

// The tint laid over the blurred picture: the HUD material is the same dark in both appearances.
QColor tint(BackdropMaterial material, bool dark);

// The shape's coverage in a square of 2 × outer points at `scale` pixels per point: alpha 255 inside.
QImage mask(const Shape &shape, double scale);

// `image` at a quarter of its pixel size, blurred with two passes of a 31-pixel tent filter (edges
// extended). A null image for a null input.
QImage frost(const QImage &image);

// The backdrop as it is drawn: `blurred` (any size, stretched over the square; may be null) with the tint
// over it, cut to the shape; a square of 2 × outer points at `scale`.
QImage compose(const Shape &shape, const QImage &blurred, bool dark, double scale);

} // namespace backdrop
