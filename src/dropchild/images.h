#pragma once

#include "backends/pictures/imagefiles.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>
#include <optional>

// The picture work of the drop actions, inside the drop-action children: converting between formats and
// turning a photo upright (seeing what it shows is imagevision.h's). Synchronous; failures give false or none.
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

// The picture upright as a one-page PDF of as many points as it has pixels (PDFs::combine); none when it is no
// picture.
std::optional<QByteArray> pdfPage(const QString &path);

} // namespace Images
