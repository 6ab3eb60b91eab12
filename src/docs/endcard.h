#pragma once

#include <QImage>

namespace LaunchVideo {

// The closing card: wallpaper, application icon, name, tagline and web address; 3840 × 2160 pixels.
QImage endCardImage(bool dark);

} // namespace LaunchVideo
