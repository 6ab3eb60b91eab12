#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

// Still GIF pictures written over giflib: the colours reduced to a palette of at most 256 (median cut), a
// pixel less than half opaque written as the palette's transparent entry.
namespace backends::gifencoder {

// The picture as a whole GIF file; none when it is empty or the encoder fails.
std::optional<QByteArray> encode(const QImage &image);

} // namespace backends::gifencoder
