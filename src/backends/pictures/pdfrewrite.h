#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

// PDF files taken apart and put together over qpdf: pages copied between documents, the document's metadata
// removed, pictures recompressed. Damaged cross-reference tables are repaired on reading; a file that needs
// a password to be opened cannot be read. Synchronous; failures give false or none and one line in the log.
namespace backends::pdfrewrite {

class Document final {
public:
    ~Document();
    Document(const Document &) = delete;
    Document &operator=(const Document &) = delete;

    // The PDF at `path`, or in memory (a page made here); none when it cannot be read.
    static std::unique_ptr<Document> open(const QString &path);
    static std::unique_ptr<Document> fromBytes(const QByteArray &bytes);

    int pageCount() const;
    // The bytes of drawing instructions of page `index` (from 0), decoded: its content streams and its form
    // XObjects (each counted once), read until they pass `most`. None when the page cannot be read. What a
    // reader must parse to draw or read the page: a small file can inflate to gigabytes of instructions.
    std::optional<qint64> contentSize(int index, qint64 most) const;
    // Writes page `index` (from 0) as a document of its own to `path`.
    bool writePage(int index, const QString &path) const;
    // Writes the document without its information dictionary and its XMP metadata stream.
    bool writeWithoutMetadata(const QString &path);
    // Writes the document with its larger pictures recompressed as JPEG (at most `longest` pixels on their
    // longest side, quality `quality` 0 to 1), where that makes them smaller, and its objects in compressed
    // object streams.
    bool writeSmaller(const QString &path, int longest, double quality);

private:
    struct Data;
    explicit Document(std::unique_ptr<Data> data);
    std::unique_ptr<Data> d;
    friend bool combine(const QList<const Document *> &documents, const QString &path);
};

// Writes every page of the documents, in order, into one new document at `path`; false when there is no page.
bool combine(const QList<const Document *> &documents, const QString &path);

} // namespace backends::pdfrewrite
