#pragma once

#include "backends/media/mediainfo.h"

#include <QByteArray>

#include <optional>

namespace MediaProbe {

// The file's tracks and duration; none when it cannot be read as media.
std::optional<Info> probe(const QString &path);
// The same for media held in memory (the bytes are read, never written); for input that came from outside.
std::optional<Info> probe(const QByteArray &bytes);

} // namespace MediaProbe
