#pragma once

#include "convert/richtext.h"

#include <QString>
#include <QStringList>

#include <optional>

// Reading EPUB books. The book is unpacked into a private folder of its own (every entry confined to it, no
// symbolic links), its chapters are found through the container file, the package's manifest and its spine,
// their bodies are joined into one HTML file, and that is read as rich text. Images come only from inside the
// book; nothing is fetched over the network. The folder is removed on every way out.
namespace EPUB {

// The book at `path` as rich text; nothing when it cannot be unpacked or holds no readable chapter.
std::optional<RichText> read(const QString &path);

// The whole text of every match of `pattern` in `text`, in order; empty for an invalid pattern.
QStringList all(const QString &pattern, const QString &text);

} // namespace EPUB
