#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The PDF work of the drop actions that qpdf does, inside the drop-action children: combining PDFs and
// pictures into one, splitting a PDF into a file per page, a smaller copy and a copy without metadata (pages
// drawn and read are pdfreading.h's). Synchronous; failures give false or an empty result.
namespace PDFs {

// A file that is not a PDF as a page of its own (Images::pdfPage), or none.
using PicturePage = std::function<std::optional<QByteArray>(const QString &file)>;

// Every page of the PDFs and, with `picturePage`, one page per picture, in the order of `files`, into
// `destination` (an empty file claimed for it); files that are neither (every one that is not a PDF, without
// `picturePage`) are skipped. True when a document of at least one page was written.
bool combine(const QStringList &files, const QString &destination, const PicturePage &picturePage = {});

// One PDF per page, named "<name> page <n>.pdf" in `folder` (counted on while a name is taken); empty for a
// document of fewer than two pages or one that cannot be read.
QStringList split(const QString &pdf, const QString &name, const QString &folder);

// The name of a file made of one page: "<name> page <n>".
QString pageName(const QString &name, int number);

// A copy with its pictures recompressed for the screen and its objects compressed, written to `destination`
// only when it is smaller than `pdf`.
bool smaller(const QString &pdf, const QString &destination);

// A copy without the document information (title, author, subject, keywords, creator, producer, dates)
// and without its XMP metadata stream.
bool withoutMetadata(const QString &pdf, const QString &destination);

} // namespace PDFs
