#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QTextDocument;

// HTML read into a QTextDocument with its resources confined: images and style sheets come only from data: URLs
// and from files inside one folder, nothing is fetched over the network, and every image is loaded before the
// document is handed on (the folder it came from may be a temporary one), so that no later reader of the
// document opens a file again.
namespace DocumentHtml {

// `html` as a document. Relative references resolve against the folder `base`; a file is taken only when its
// real path lies inside the folder `root` (nothing when there is no root). Images that cannot be taken are
// left out. Every run gets its size in points. Needs a QGuiApplication.
std::unique_ptr<QTextDocument> read(const QString &html, const std::optional<QString> &base,
                                    const std::optional<QString> &root);

// The names of the images that the document shows, in order, each once.
QStringList imageNames(const QTextDocument &document);
// Hands the images loaded into `from` to `to`, a copy of it.
void copyImages(const QTextDocument &from, QTextDocument &to);
// A copy of `document` whose images are named by data: URLs that hold them, so that HTML written from it
// carries its pictures along.
std::unique_ptr<QTextDocument> withEmbeddedImages(const QTextDocument &document);

} // namespace DocumentHtml
