#pragma once

#include <QImage>
#include <QList>
#include <QRect>

#include <optional>

// Finding faces in a picture, over OpenCV's cascade classifier with the frontal-face cascade of the
// distribution's OpenCV data.
namespace backends::facedetection {

// The rectangles of the faces found, in pixels of the picture (origin top-left, y down); empty when there is
// none, none when the detector cannot start (one line in the log).
std::optional<QList<QRect>> faces(const QImage &image);

} // namespace backends::facedetection
