#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>

// Reading a PDF's pages through poppler: how many there are, their sizes, their text and their pictures. One
// document serves one thread at a time.
namespace backends::pdfpages {

class Document final {
public:
    // The PDF at `path`; none when it cannot be read or is locked with a password (logged).
    static std::unique_ptr<Document> open(const QString &path);
    ~Document();

    int pageCount() const;
    // The page's size in points; empty for a page that is not there.
    QSizeF pageSize(int index) const;
    // The page's text in reading order; empty when it has none or is not there.
    QString text(int index) const;
    // The page drawn on white at `dpi` dots per inch, smoothed; none when it cannot be drawn, or was not drawn
    // before the file's time was up (platform/workbudget.h).
    std::optional<QImage> render(int index, double dpi) const;

private:
    struct Poppler;
    explicit Document(std::unique_ptr<Poppler> poppler);
    std::unique_ptr<Poppler> m_poppler;
};

} // namespace backends::pdfpages
