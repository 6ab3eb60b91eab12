#pragma once

#include "drop/outcome.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Pictures, PDFs and damaged files made at test time for the drop actions, and the drop-action child run
// on them.
namespace dropfixtures {

// A picture whose stored top-left quarter is red and the rest blue, so that a turn can be seen.
QImage quarters(int width, int height);
// Large black words on white, for the text recogniser.
QImage words(const QString &text, int width = 900, int height = 160);
// A red disc in the middle of a pale, lightly textured background.
QImage subject(int width = 240, int height = 180);

// Writes `image` in a Qt format ("jpeg", "png", "tiff", "bmp", "gif") or as HEIC ("heic"); the path.
QString writeImage(const QString &path, const QImage &image, const char *format, int quality = 90);

// Puts metadata into a JPEG, PNG or TIFF file: the orientation (0: none), and when `place` is set a GPS
// position in Exif and XMP and a city in IPTC and XMP; always a camera maker.
bool tag(const QString &path, int orientation, bool place);
// What a picture file records, as exiv2 reads it independently of the code under test.
struct Tags {
    int orientation = 0;      // 0: none
    bool gps = false;         // Exif or XMP GPS fields
    bool city = false;        // IPTC or XMP place names
    QString maker;            // Exif.Image.Make
};
std::optional<Tags> tags(const QString &path);

// A PDF of one Letter page per text (an empty text gives a page without text), with a title, an author and
// an XMP metadata stream.
QString writePdf(const QString &path, const QStringList &pages);
// A PDF of one page showing `image` as a picture (no text layer), at as many points as pixels.
QString writePicturePdf(const QString &path, const QImage &image);
// A copy of the PDF that needs the password "secret" to be opened.
QString encryptPdf(const QString &source, const QString &path);

// The text and metadata of a PDF as poppler reads it.
struct PdfInfo {
    int pages = 0;
    QStringList texts;        // per page
    QStringList infoKeys;     // keys of the information dictionary with a non-empty value
    QString xmp;              // the XMP metadata stream
    QSizeF firstPage;         // points
    QString producer;         // the program that wrote it, as the file says
};
std::optional<PdfInfo> readPdf(const QString &path);

// A file truncated to `fraction` of `source`.
QString truncated(const QString &source, const QString &path, double fraction = 0.5);
// A PNG whose header claims 100,000 × 100,000 pixels.
QString hugePng(const QString &path);
// A PDF whose cross-reference table points to the wrong places.
QString brokenXrefPdf(const QString &path);
// A ZIP archive with one entry that inflates to `bytes` zeros.
QString zipBomb(const QString &path, qint64 bytes);
// A JPEG file of a few hundred bytes whose frame header claims `width` × `height` pixels.
QString jpegClaiming(const QString &path, int width, int height);
// A PDF of one page whose content stream inflates to `bytes` of drawing instructions.
QString pdfBomb(const QString &path, qint64 bytes);
// An HTML page of `depth` nested quotations around one word.
QString htmlBomb(const QString &path, int depth);
// An EPUB book whose one chapter holds `bytes` of text.
QString epubWithChapter(const QString &path, qint64 bytes);

// The program the ring starts as the drop-action child.
QString childProgram();

struct Run {
    int exitCode = -1;
    bool crashed = false;
    bool timedOut = false;
    DropActionOutcome outcome;
    QString problem;
    QList<int> progress; // the percentages of its progress lines, in order
};
// The drop-action child run on files; `workingFolder` is the child's working folder (the test's own when
// empty), against which it resolves relative paths; `inChild` runs in the child between fork and exec (limits,
// umask).
Run runChild(const QString &action, const QStringList &files, const std::optional<QString> &into = std::nullopt,
             int timeoutMs = 120000, const QString &workingFolder = QString(), const std::function<void()> &inChild = {});
// The arguments of the drop-action child for a drop, after the program's name.
QStringList childArguments(const QString &action, const QStringList &files, const std::optional<QString> &into);

// A folder's entries, sorted.
QStringList listing(const QString &folder);

} // namespace dropfixtures
