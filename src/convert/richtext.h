#pragma once

#include <QString>

#include <memory>

class QFont;
class QTextDocument;

// A rich text value: characters with fonts (family, size, bold, italic), links, paragraphs and lists with their
// level and kind, and the images the text shows (kept inside the value, never fetched again). It is what the
// document readers give and the writers take. Immutable and cheap to copy: copies share one QTextDocument,
// which nobody changes once it is wrapped. Building and reading it needs a QGuiApplication (fonts).
class RichText final {
public:
    // The empty text.
    RichText();
    // Takes the document over; nobody may change it afterwards.
    explicit RichText(std::unique_ptr<QTextDocument> document);

    // The text as one run of `font`.
    static RichText fromPlainText(const QString &text, const QFont &font);

    const QTextDocument &document() const;
    // A copy of the document that the caller owns and may change (its images come along).
    std::unique_ptr<QTextDocument> clone() const;

    // The characters alone, paragraphs separated by line feeds.
    QString plainText() const;
    // The number of characters, paragraph separators between paragraphs included.
    int length() const;
    bool isEmpty() const { return length() == 0; }

private:
    std::shared_ptr<const QTextDocument> m_document;
};
