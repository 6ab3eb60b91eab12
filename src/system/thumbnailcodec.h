#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

// How window pictures are kept: JPEG in memory, never on disk.
namespace ThumbnailCodec {

inline constexpr int jpegQuality = 80;
// The longest side of a small picture, at most.
inline constexpr int smallSide = 320;

// The picture as JPEG at quality 80; none when it cannot be encoded. Safe on any thread.
std::optional<QByteArray> jpeg(const QImage &image);
// The full-size picture; none when the data does not decode.
std::optional<QImage> decode(const QByteArray &jpeg);
// The picture scaled to at most 320 pixels on its longest side (never enlarged), decoded at that size where
// the format allows; none when the data does not decode.
std::optional<QImage> decodeSmall(const QByteArray &jpeg);

} // namespace ThumbnailCodec
