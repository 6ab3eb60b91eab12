#pragma once

#include <QImage>
#include <QString>

#include <functional>

// What a picture shows, for the documents child: its subject cut out (OpenCV) and its text recognised
// (tesseract). Synchronous; failures give false or empty.
namespace Images {

// Writes the photo's subject as a PNG with transparency around it, cropped to the subject; false (and
// nothing written) when no subject stands apart from the background.
// `progress` hears the share done, 0 to 1.
bool cutOut(const QString &source, const QString &destination, const std::function<void(double)> &progress = {});

// The text recognised in the picture, lines joined by line feeds; empty when there is none. `progress` hears
// the share done, 0 to 1.
QString text(const QImage &image, const std::function<void(double)> &progress = {});

} // namespace Images
