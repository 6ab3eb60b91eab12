#pragma once

#include "platform/filepromises.h"

namespace platform {

// Drags that carry a picture's data instead of a file (an image dragged out of a web browser or a viewer):
// the data counts as one promised file, written as "Promised 1.<ext>" when the drop is received. The encoded
// data is kept as it came ("image/png", "image/jpeg"…); a Qt picture ("application/x-qt-image") is written
// as PNG. Drags with file URLs carry no promises.
class ImageDataPromises final : public FilePromises {
public:
    std::optional<FilePromiseReceivers> receivers(const QMimeData &data) const override;

    // The MIME type of the picture data the formats offer, the one to keep: PNG first, then any other image
    // type, then a Qt picture as PNG; none when there is no picture.
    static std::optional<QString> pictureType(const QStringList &formats);
};

} // namespace platform
