#pragma once

#include <QImage>
#include <QSize>

namespace LaunchVideo {

// The closing card: wallpaper, application icon, name, tagline and web address; 3840 × 2160 pixels.
QImage endCardImage(bool dark);
// The same card at `frame`'s pixels, scaled to cover it and centred, as a frame lays the card over itself: drawn
// a band at a time at the card's own size, each band scaled down, so that the card is never whole at twice the
// canvas's size.
QImage endCardCovering(bool dark, QSize frame);

} // namespace LaunchVideo
