#include "convert/office.h"

#include "backends/documents/pdfpages.h"
#include "convert/logging.h"
#include "convert/officetemp.h"
#include "platform/pendingoutput.h"
#include "backends/media/picturevideo.h"
#include "platform/fileclaims.h"
#include "platform/officesuite.h"
#include "platform/registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QSet>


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

namespace {

// The suite's route for `file`, when there is one and the output's name is free (each logged otherwise).
std::optional<Route> routeTo(const QString &file, App app, const QString &output, const std::optional<QString> &format,
                             const std::optional<QString> &properties)
{
    const std::optional<Route> how = route(app, format, properties);
    if (!how) {
        qCWarning(lcConvert) << "office: cannot export" << file << "as" << format.value_or(QStringLiteral("its own format"));
        return std::nullopt;
    }
    const bool folder = how->output == Route::Output::pages;
    // A folder's name may be reserved by an empty folder or an empty file; a file's by an empty file.
    if (folder ? !(isFreeFolder(output) || platform::fileclaims::isFree(output)) : !PendingOutput::isFree(output)) {
        qCWarning(lcConvert) << "office: will not replace" << output;
        return std::nullopt;
    }
    return how;
}

// A tab-separated table is read as one: the suite would take it for comma-separated text.
QString importFilterOf(const QString &file)
{
    return ext(file) == QLatin1String("tsv") ? QStringLiteral("CSV:9,34,76") : QString();
}

// Makes the output of `file` from what the suite `made` of it, the way `how` says.
bool place(const QString &file, const Route &how, const QStringList &made, const QString &output)
{
    if (made.isEmpty())
        return false;
    const bool folder = how.output == Route::Output::pages;
    if (how.output != Route::Output::sheets && (made.size() != 1 || !looksWhole(made.first()))) {
        qCWarning(lcConvert) << "office: the suite wrote no whole file for" << file;
        return false;
    }
    bool placed = false;
    switch (how.output) {
    case Route::Output::file:
        placed = placeFile(made.first(), output);
        break;
    case Route::Output::sheets:
        placed = placeSheets(made, output);
        break;
    case Route::Output::pages:
        placed = pagesAsPictures(made.first(), output, QFileInfo(file).completeBaseName(), how.pictureFormat);
        break;
    case Route::Output::movie: {
        const OfficeTemp temp(QStringLiteral("ondrel-slides-"));
        placed = temp.valid() && pagesAsMovie(made.first(), output, temp);
        break;
    }
    }
    // A folder half filled goes again with what was put in it here; anything else in it stays.
    if (!placed && folder && QFileInfo(output).isDir())
        platform::fileclaims::release(output);
    return placed && QFileInfo::exists(output);
}

// Whether the file's last `span` bytes hold `mark`.
bool endsWith(QFile &file, const QByteArray &mark, qint64 span)
{
    if (!file.seek(qMax<qint64>(0, file.size() - span)))
        return false;
    return file.read(span).contains(mark);
}

} // namespace

bool looksWhole(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return false;
    const QByteArray start = file.read(8);
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension == QLatin1String("pdf"))
        return start.startsWith("%PDF-") && endsWith(file, "%%EOF", 1024);
    static const QSet<QString> packages{QStringLiteral("docx"), QStringLiteral("xlsx"), QStringLiteral("pptx"),
                                        QStringLiteral("epub"), QStringLiteral("odt"),  QStringLiteral("ods"),
                                        QStringLiteral("odp")};
    // The end of a zip's central directory: 22 bytes and a comment of at most 64 KB.
    if (packages.contains(extension))
        return start.startsWith("PK\x03\x04") && endsWith(file, QByteArray("PK\x05\x06", 4), 22 + 65535);
    if (extension == QLatin1String("rtf"))
        return start.startsWith("{\\rtf");
    return true;
}

bool exportFile(const QString &file, App app, const QString &output, const std::optional<QString> &format,
                const std::optional<QString> &properties)
{
    return Batch({{file, app}}, format, properties).exportFile(file, app, output);
}

// The files of one export filter and import filter, converted in one run of the suite into a folder of theirs.
struct Batch::Group {
    QString filter;
    QString importFilter;
    QStringList sources;
    QString folder; // in the batch's temporary folder
    std::unique_ptr<platform::OfficeSuite::Run> run;
    QSet<qsizetype> taken; // the sources whose export was placed (or given up): one asked for again goes alone
};

Batch::Batch(const QList<File> &files, const std::optional<QString> &format, const std::optional<QString> &properties)
    : m_format(format), m_properties(properties)
{
    for (const File &each : files) {
        const std::optional<Route> how = route(each.app, format, properties);
        if (!how || how->output == Route::Output::sheets)
            continue;
        const QString importFilter = importFilterOf(each.file);
        auto group = std::find_if(m_groups.begin(), m_groups.end(), [&](const std::shared_ptr<Group> &g) {
            return g->filter == how->filter && g->importFilter == importFilter;
        });
        if (group == m_groups.end()) {
            m_groups.append(std::make_shared<Group>());
            group = m_groups.end() - 1;
            (*group)->filter = how->filter;
            (*group)->importFilter = importFilter;
            (*group)->folder = QStringLiteral("run%1").arg(m_groups.size());
        }
        (*group)->sources << QFileInfo(each.file).absoluteFilePath();
    }
}

Batch::~Batch()
{
    // The runs end before their folders go.
    m_groups.clear();
}

bool Batch::exportFile(const QString &file, App app, const QString &output)
{
    const std::optional<Route> how = routeTo(file, app, output, m_format, m_properties);
    if (!how)
        return false;
    const QString source = QFileInfo(file).absoluteFilePath();
    const QString importFilter = importFilterOf(file);
    for (const std::shared_ptr<Group> &group : std::as_const(m_groups)) {
        const qsizetype index = group->sources.indexOf(source);
        if (index < 0 || group->filter != how->filter || group->importFilter != importFilter || group->taken.contains(index))
            continue;
        group->taken.insert(index);
        if (!group->run) {
            platform::OfficeSuite *suite = platform::serviceIfInstalled<platform::OfficeSuite>();
            if (!suite) {
                qCWarning(lcConvert) << "no office suite for" << file;
                return false;
            }
            if (!m_temp)
                m_temp = std::make_unique<OfficeTemp>(QStringLiteral("ondrel-office-"));
            const std::optional<QString> folder = m_temp->folder(group->folder);
            if (!folder)
                return false;
            group->run = suite->convertAll(group->sources, group->filter, *folder, group->importFilter);
        }
        return place(file, *how, group->run->wait(index), output);
    }
    const OfficeTemp temp(QStringLiteral("ondrel-office-"));
    if (!temp.valid())
        return false;
    return place(file, *how, runOffice(temp, QStringLiteral("out"), file, how->filter, importFilter), output);
}

} // namespace Office
