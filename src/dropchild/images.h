#pragma once

#include "backends/pictures/imagefiles.h"

#include <QImage>
#include <QString>

#include <functional>
#include <optional>

// The picture work of the drop actions, inside the drop-action child: converting between formats, turning a
// photo upright, cutting out its subject, reading its text. Synchronous; failures give false, none or empty.
namespace Images {

// Writes the first picture of `source` into `destination` (an empty file claimed for it) in `format`, lossy
// formats at quality 0.9, with the source's metadata. JPEG and TIFF keep the pixels as stored with their
// orientation tag; the other formats, whose readers mostly ignore that tag, get the pixels upright and an
// orientation of 1.
// `progress` hears the share done, 0 to 1: the picture read, then the encoder's own steps.
bool convert(const QString &source, const QString &destination, ImageFiles::Format format,
             const std::function<void(double)> &progress = {});

// The picture with its orientation applied; at most `maxSide` on its longest side when given.
std::optional<QImage> upright(const QString &path, int maxSide = 0);

// Writes the photo's subject as a PNG with transparency around it, cropped to the subject; false (and
// nothing written) when no subject stands apart from the background.
// `progress` hears the share done, 0 to 1.
bool cutOut(const QString &source, const QString &destination, const std::function<void(double)> &progress = {});

// The text recognised in the picture, lines joined by line feeds; empty when there is none. `progress` hears
// the share done, 0 to 1.
QString text(const QImage &image, const std::function<void(double)> &progress = {});

} // namespace Images
