#pragma once

#include "backends/pictures/imagefiles.h"

#include <QString>
#include <QStringList>

#include <functional>

// The PDF work of the drop actions, inside the drop-action child: combining PDFs and pictures into one,
// splitting a PDF into a file per page, pages as pictures, the text of a PDF (recognised when it has none),
// a smaller copy and a copy without metadata. Pages are rendered and read by poppler, documents taken apart
// and put together by qpdf. Synchronous; failures give false or an empty result.
namespace PDFs {

// Every page of the PDFs and one page per picture (as many points as the picture has pixels), in the order
// of `files`, into `destination` (an empty file claimed for it); files that are neither are skipped. True
// when a document of at least one page was written.
bool combine(const QStringList &files, const QString &destination);

// One PDF per page, named "<name> page <n>.pdf" in `folder` (counted on while a name is taken); empty for a
// document of fewer than two pages or one that cannot be read.
QStringList split(const QString &pdf, const QString &name, const QString &folder);

// One picture per page at twice its size in points (144 pixels an inch, on white), as PNG or as JPEG at
// quality 0.9, named "<name> page <n>.png" or ".jpg" in `folder`.
QStringList pages(const QString &pdf, const QString &name, const QString &folder, ImageFiles::Format format);

// The document's text, trimmed; when it has none, the text recognised on its first 20 pages, pages apart by
// a blank line. Empty when there is none or the document cannot be read.
// `progress` hears the share done, 0 to 1, page by page while it recognises.
QString text(const QString &pdf, const std::function<void(double)> &progress = {});

// A copy with its pictures recompressed for the screen and its objects compressed, written to `destination`
// only when it is smaller than `pdf`.
bool smaller(const QString &pdf, const QString &destination);

// A copy without the document information (title, author, subject, keywords, creator, producer, dates)
// and without its XMP metadata stream.
bool withoutMetadata(const QString &pdf, const QString &destination);

} // namespace PDFs
