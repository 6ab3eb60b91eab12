#pragma once

#include "convert/richtext.h"
#include "convert/subtitles.h"
#include "ring/filekinds.h"

#include <QSet>
#include <QString>

#include <optional>

// Reading and writing text documents. Every function runs on the calling thread, blocks until it is done, keeps
// no state, shows nothing and never throws: a reader gives a value or nothing, a writer true or false. Paths
// are absolute local paths. The subtitle functions of this namespace are in convert/subtitles.h.
//
// Word-processing formats (DOCX, DOC, RTF, ODT) go through the installed platform::OfficeSuite; without one
// they can be neither read nor written. HTML, plain text, Markdown, EPUB and PDF are read and written here. No
// reader fetches anything over the network: images with a web address are left out, and local images are
// taken only from inside the document's own folder.
namespace Documents {

// The document at `path` as rich text, by its lower-cased extension: Markdown through HTML, plain text as
// UTF-8 else ISO Latin 1, EPUB by its spine, PDF by its page texts, HTML directly, the word-processing formats
// through the office suite. Nothing when it cannot be read.
std::optional<RichText> read(const QString &path);

// The file the office suite opens for the word-processing document at `path` (DOCX, DOC, RTF, ODT, and a rich
// text bundle's TXT.rtf); nothing for the formats read here and for any other file.
std::optional<QString> officeSource(const QString &path);

// HTML text as rich text. Relative references (images) resolve against the folder `base` and must stay inside
// it; without a base no local image is taken. Nothing when the text cannot be read as HTML.
std::optional<RichText> html(const QString &html, const std::optional<QString> &base = std::nullopt);

// Writes `text` to `destination` in the format of `extension` (lower case, no dot): "docx", "rtf" and "odt"
// as office documents, "html", "txt" as UTF-8 characters, "md" as Markdown, "pdf" as pages. True when the
// file was written; false for any other extension (nothing created) and for a failed write, which leaves no
// file at the destination.
bool write(const RichText &text, const QString &extension, const QString &destination);

// Lays `text` out on pages of the user's paper size with 72-point margins and writes them as a PDF. True when
// the file exists afterwards; a failed write leaves no file at all.
bool pdf(const RichText &text, const QString &destination);

} // namespace Documents
