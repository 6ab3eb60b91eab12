#pragma once

#include <QImage>

#include <functional>
#include <optional>

// Finding the subject of a photo, over OpenCV's GrabCut: the picture's middle is taken for the subject and its
// border for the background, and the colours of both decide every pixel. Runs on the caller's thread.
namespace backends::subjectmask {

// The subject's mask at the picture's size (Grayscale8: 255 subject, 0 background, soft at the edge); none
// when no subject stands apart from its background (a plain or uniform picture, or a subject that fills it).
// `progress` hears the share done, 0 to 1, after every round of the segmentation.
std::optional<QImage> mask(const QImage &image, const std::function<void(double)> &progress = {});

} // namespace backends::subjectmask
