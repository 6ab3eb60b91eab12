#pragma once

#include "backends/pictures/imagefiles.h"

#include <QString>
#include <QStringList>

#include <functional>

// The PDF work of the drop actions that draws and reads pages, for the documents child: pages as pictures and
// the text of a PDF (recognised when it has none), by poppler and tesseract. Synchronous; failures give an
// empty result.
namespace PDFs {

// One picture per page at twice its size in points (144 pixels an inch, on white), as PNG or as JPEG at
// quality 0.9, named "<name> page <n>.png" or ".jpg" in `folder`.
QStringList pages(const QString &pdf, const QString &name, const QString &folder, ImageFiles::Format format);

// The document's text, trimmed; when it has none, the text recognised on its first 20 pages, pages apart by
// a blank line. Empty when there is none or the document cannot be read.
// `progress` hears the share done, 0 to 1, page by page while it recognises.
QString text(const QString &pdf, const std::function<void(double)> &progress = {});

} // namespace PDFs
