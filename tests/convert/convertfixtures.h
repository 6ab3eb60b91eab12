#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Files that the conversion tests make at test time.
namespace fixtures {

// Writes `bytes` to `path`; the path, or empty when it cannot be written.
QString write(const QString &path, const QByteArray &bytes);
QByteArray read(const QString &path);

// A small PNG picture of one colour.
QByteArray png(int width = 4, int height = 3);

// One entry of a ZIP archive: a file with its bytes, or a symbolic link to `bytes` when `link` is set.
struct ZipEntry {
    QString name;
    QByteArray bytes;
    bool link = false;
};
bool writeZip(const QString &path, const QList<ZipEntry> &entries);

// An EPUB book: its container names `package`; `manifest` maps ids to hrefs (in order), `spine` lists ids.
struct Book {
    QString package = QStringLiteral("OEBPS/content.opf");
    QList<std::pair<QString, QString>> manifest;
    QStringList spine;
    QList<ZipEntry> files; // paths from the archive's root
};
bool writeEpub(const QString &path, const Book &book);

// A PDF of one page per text (an empty text gives a page without text).
bool writePdf(const QString &path, const QStringList &pages);


} // namespace fixtures
