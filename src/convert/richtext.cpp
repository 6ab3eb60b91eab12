#include "convert/richtext.h"

#include "convert/documenthtml.h"

#include <QTextCursor>
#include <QTextDocument>

RichText::RichText() : m_document(std::make_shared<QTextDocument>()) {}

RichText::RichText(std::unique_ptr<QTextDocument> document)
    : m_document(document ? std::shared_ptr<const QTextDocument>(std::move(document)) : std::make_shared<QTextDocument>())
{
}

RichText RichText::fromPlainText(const QString &text, const QFont &font)
{
    auto document = std::make_unique<QTextDocument>();
    document->setDefaultFont(font);
    QTextCharFormat format;
    format.setFont(font);
    QTextCursor cursor(document.get());
    // Every kind of line end ends a paragraph.
    QString lines = text;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    cursor.insertText(lines, format);
    return RichText(std::move(document));
}

const QTextDocument &RichText::document() const
{
    return *m_document;
}

std::unique_ptr<QTextDocument> RichText::clone() const
{
    std::unique_ptr<QTextDocument> copy(m_document->clone());
    // A copy starts without the pictures its original loaded.
    DocumentHtml::copyImages(*m_document, *copy);
    return copy;
}

QString RichText::plainText() const
{
    return m_document->toPlainText();
}

int RichText::length() const
{
    // characterCount() counts the separator that ends the last paragraph too.
    return m_document->characterCount() - 1;
}
