#include "convert/office.h"

#include "backends/documents/pdfpages.h"
#include "convert/logging.h"
#include "convert/officetemp.h"
#include "platform/pendingoutput.h"
#include "backends/media/picturevideo.h"
#include "platform/fileclaims.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>


namespace Office {

namespace {

// The longest side of a slide's picture, in pixels.
constexpr int slidePixels = 1920;
// How long each slide shows in a movie of the slides.
constexpr double secondsPerSlide = 5;

QString pictureFormat(const std::optional<QString> &properties)
{
    static const QRegularExpression imageFormat(QStringLiteral("image format\\s*:\\s*([A-Za-z]+)"));
    const QString name = properties ? imageFormat.match(*properties).captured(1).toUpper() : QString();
    if (name == QLatin1String("JPEG") || name == QLatin1String("JPG"))
        return QStringLiteral("jpg");
    if (name == QLatin1String("TIFF"))
        return QStringLiteral("tiff");
    return QStringLiteral("png");
}

// Every page of the PDF at `pdf` as a picture in the new folder `output`, named after `name` and numbered from 1.
bool pagesAsPictures(const QString &pdf, const QString &output, const QString &name, const QString &format)
{
    const std::unique_ptr<backends::pdfpages::Document> document = backends::pdfpages::Document::open(pdf);
    if (!document || document->pageCount() == 0) {
        qCWarning(lcConvert) << "office: no slides in the exported PDF";
        return false;
    }
    if (!makeOutputFolder(output))
        return false;
    const int digits = qMax(3, int(QString::number(document->pageCount()).size()));
    for (int i = 0; i < document->pageCount(); ++i) {
        const QSizeF points = document->pageSize(i);
        const qreal longest = qMax(points.width(), points.height());
        const qreal dpi = longest > 0 ? slidePixels * 72.0 / longest : 72.0;
        const std::optional<QImage> image = document->render(i, dpi);
        const QString file = QStringLiteral("%1/%2.%3.%4").arg(output, name).arg(i + 1, digits, 10, QLatin1Char('0')).arg(format);
        if (!image || !image->save(file)) {
            qCWarning(lcConvert) << "office: cannot write the slide" << file;
            return false;
        }
        platform::fileclaims::own(file, platform::fileclaims::Made::output);
    }
    return true;
}

// The slides of the PDF at `pdf`, each shown for the same time, as a movie at `output`.
bool pagesAsMovie(const QString &pdf, const QString &output, const OfficeTemp &temp)
{
    const std::optional<QString> pictures = temp.folder(QStringLiteral("slides"));
    if (!pictures || !pagesAsPictures(pdf, *pictures, QStringLiteral("slide"), QStringLiteral("png")))
        return false;
    const QStringList files = Office::made(*pictures);
    const QImage first(files.value(0));
    if (first.isNull())
        return false;
    PendingOutput pending(output);
    if (!pending.isValid())
        return false;
    PictureVideo movie(pending.path(), first.size(), secondsPerSlide);
    if (!movie.isValid())
        return false;
    for (const QString &file : files) {
        if (!movie.add(QImage(file))) {
            qCWarning(lcConvert) << "office: cannot add the slide" << file << "to the movie";
            return false;
        }
    }
    return movie.finish() && pending.commit();
}

// One file per sheet: the only one becomes the output; several go into a new folder at the output.
bool placeSheets(const QStringList &made, const QString &output)
{
    if (made.size() == 1)
        return placeFile(made.first(), output);
    if (!makeOutputFolder(output))
        return false;
    for (const QString &file : made) {
        if (!placeFile(file, output + QLatin1Char('/') + QFileInfo(file).fileName()))
            return false;
    }
    return true;
}

} // namespace

std::optional<Route> route(App app, const std::optional<QString> &format, const std::optional<QString> &properties)
{
    using Output = Route::Output;
    // The suite cannot write the applications' own formats.
    if (!format)
        return std::nullopt;
    const QString name = *format;
    if (name == QLatin1String(Format::pdf))
        return Route{QStringLiteral("pdf"), Output::file, {}};
    switch (app) {
    case App::pages:
        if (name == QLatin1String(Format::word))
            return Route{QStringLiteral("docx:MS Word 2007 XML"), Output::file, {}};
        if (name == QLatin1String(Format::formattedText))
            return Route{QStringLiteral("rtf:Rich Text Format"), Output::file, {}};
        if (name == QLatin1String(Format::unformattedText))
            return Route{QStringLiteral("txt:Text (encoded):UTF8"), Output::file, {}};
        if (name == QLatin1String(Format::epub))
            return Route{QStringLiteral("epub"), Output::file, {}};
        break;
    case App::keynote:
        if (name == QLatin1String(Format::powerPoint))
            return Route{QStringLiteral("pptx:Impress MS PowerPoint 2007 XML"), Output::file, {}};
        if (name == QLatin1String(Format::slideImages))
            return Route{QStringLiteral("pdf:impress_pdf_Export"), Output::pages, pictureFormat(properties)};
        if (name == QLatin1String(Format::movie))
            return Route{QStringLiteral("pdf:impress_pdf_Export"), Output::movie, QStringLiteral("png")};
        break;
    case App::numbers:
        if (name == QLatin1String(Format::excel))
            return Route{QStringLiteral("xlsx:Calc MS Excel 2007 XML"), Output::file, {}};
        // Comma-separated, quoted as needed, UTF-8 (76), every sheet to a file of its own (-1).
        if (name == QLatin1String(Format::csv))
            return Route{QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1"),
                         Output::sheets, {}};
        break;
    }
    return std::nullopt;
}

bool exportFile(const QString &file, App app, const QString &output, const std::optional<QString> &format,
                const std::optional<QString> &properties)
{
    const std::optional<Route> how = route(app, format, properties);
    if (!how) {
        qCWarning(lcConvert) << "office: cannot export" << file << "as" << format.value_or(QStringLiteral("its own format"));
        return false;
    }
    const bool folder = how->output == Route::Output::pages;
    // A folder's name may be reserved by an empty folder or an empty file; a file's by an empty file.
    if (folder ? !(isFreeFolder(output) || platform::fileclaims::isFree(output)) : !PendingOutput::isFree(output)) {
        qCWarning(lcConvert) << "office: will not replace" << output;
        return false;
    }
    const OfficeTemp temp(QStringLiteral("ondrel-office-"));
    if (!temp.valid())
        return false;
    // A tab-separated table is read as one: the suite would take it for comma-separated text.
    const QString importFilter = ext(file) == QLatin1String("tsv") ? QStringLiteral("CSV:9,34,76") : QString();
    const QStringList made = runOffice(temp, QStringLiteral("out"), file, how->filter, importFilter);
    if (made.isEmpty())
        return false;
    bool placed = false;
    switch (how->output) {
    case Route::Output::file:
        placed = made.size() == 1 && placeFile(made.first(), output);
        break;
    case Route::Output::sheets:
        placed = placeSheets(made, output);
        break;
    case Route::Output::pages:
        placed = made.size() == 1
            && pagesAsPictures(made.first(), output, QFileInfo(file).completeBaseName(), how->pictureFormat);
        break;
    case Route::Output::movie:
        placed = made.size() == 1 && pagesAsMovie(made.first(), output, temp);
        break;
    }
    // A folder half filled goes again with what was put in it here; anything else in it stays.
    if (!placed && folder && QFileInfo(output).isDir())
        platform::fileclaims::release(output);
    return placed && QFileInfo::exists(output);
}

} // namespace Office
