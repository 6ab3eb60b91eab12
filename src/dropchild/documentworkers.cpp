#include "dropchild/workers.h"

#include "convert/documents.h"
#include "convert/office.h"
#include "convert/subtitles.h"
#include "convert/tables.h"
#include "drop/availability.h"
#include "dropchild/logging.h"
#include "drop/naming.h"
#include "dropchild/pdfreading.h"
#include "dropchild/timedprogress.h"

#include <QFileInfo>

// Documents, subtitles, presentations and spreadsheets: read and written in process where the format allows,
// exported by the office suite otherwise. One file after another, but the suite's exports of a drop in one run
// of the suite; work that cannot tell how far it is (the suite's above all) shows an estimate from the time it
// takes.
namespace DropWorkers {

namespace {

// The outputs made of `file`, given the claimed output and the file's output folder.
using Make = std::function<QStringList(const QString &file, const QString &output, const QString &folder)>;
// The same, telling the file's progress (0 to 1) as it goes.
using TellingMake = std::function<QStringList(const QString &file, const QString &output, const QString &folder,
                                              const Progress &progress)>;

// Each file to one claimed output (a folder when `folder`), made by `make`; the outputs it names are saved.
Route plain(const std::optional<QString> &into, std::optional<QString> suffix, QString extension, bool isFolder,
            TellingMake make)
{
    Route r;
    r.mode = Mode::each;
    r.worker = [=](const QString &file, const Progress &progress) -> QStringList {
        const QString folder = DropNaming::outputFolder(file, into);
        DropNaming::Output output(DropNaming::baseName(file), suffix, extension, folder, isFolder);
        const QStringList made = make(file, output.path(), folder, progress);
        // The claimed name is kept when it was filled: by a file, or by a folder of the files made.
        const QString inside = output.path() + QLatin1Char('/');
        output.keep(std::any_of(made.begin(), made.end(), [&](const QString &m) { return m == output.path() || m.startsWith(inside); }));
        return made;
    };
    return r;
}

// How long the work on one document is expected to take, for the estimate of its progress: some seconds for
// the office suite to start and read it, a second more per 100 kB.
std::chrono::milliseconds expectedTime(const QString &file)
{
    return std::chrono::seconds(8) + std::chrono::milliseconds(QFileInfo(file).size() / 100);
}

// The workers that cannot tell how far they are: their progress is estimated from the time they take.
Route plain(const std::optional<QString> &into, std::optional<QString> suffix, QString extension, bool isFolder,
            Make make)
{
    return plain(into, std::move(suffix), std::move(extension), isFolder,
                 TellingMake([make = std::move(make)](const QString &file, const QString &output, const QString &folder,
                                                      const Progress &progress) {
                     const TimedProgress estimate(progress, expectedTime(file));
                     return make(file, output, folder);
                 }));
}

Make single(std::function<bool(const QString &file, const QString &output)> write)
{
    return [write = std::move(write)](const QString &file, const QString &output, const QString &) {
        return write(file, output) ? QStringList{output} : QStringList{};
    };
}

bool writeText(const QString &text, const QString &output)
{
    return DropNaming::write(text.toUtf8(), output);
}

// The export format that the application of an office file is asked for, by target extension.
std::optional<QString> exportFormat(const QString &extension)
{
    if (extension == u"docx")
        return QString::fromLatin1(Office::Format::word);
    if (extension == u"rtf")
        return QString::fromLatin1(Office::Format::formattedText);
    if (extension == u"txt")
        return QString::fromLatin1(Office::Format::unformattedText);
    if (extension == u"pdf")
        return QString::fromLatin1(Office::Format::pdf);
    return std::nullopt;
}

bool isPdf(const QString &file)
{
    const std::optional<QMimeType> type = Availability::type(file);
    return type && Availability::conforms(*type, QStringLiteral("application/pdf"));
}

// The exports of one drop by the office suite: planned from the drop's files when it begins, so that the
// suite converts them all in one run; a file outside the plan is exported alone.
class SuiteExports final {
public:
    SuiteExports(std::optional<QString> format, std::optional<QString> properties = std::nullopt)
        : m_format(std::move(format)), m_properties(std::move(properties))
    {
    }
    void plan(const QList<Office::Batch::File> &files)
    {
        m_batch = std::make_unique<Office::Batch>(files, m_format, m_properties);
    }
    bool exportFile(const QString &file, Office::App app, const QString &output)
    {
        return m_batch ? m_batch->exportFile(file, app, output) : Office::exportFile(file, app, output, m_format, m_properties);
    }

private:
    std::optional<QString> m_format;
    std::optional<QString> m_properties;
    std::unique_ptr<Office::Batch> m_batch;
};

// What the suite exports for a file converted to `extension` (see convertDocument): the office applications'
// own files in the export format of the extension, tables and word-processing documents to PDF.
std::optional<Office::Batch::File> suiteExport(const QString &file, const QString &extension)
{
    if (extension == u"txt" && isPdf(file))
        return std::nullopt;
    const QString ext = Office::ext(file);
    if (const std::optional<Office::App> app = Office::app(file); app && !Office::word().contains(ext) && !Office::tables().contains(ext))
        return exportFormat(extension) ? std::optional(Office::Batch::File{file, *app}) : std::nullopt;
    if (Office::tables().contains(ext) && extension == u"pdf")
        return Office::Batch::File{file, Office::App::numbers};
    if (const std::optional<QString> source = Documents::officeSource(file); source && extension == u"pdf")
        return Office::Batch::File{*source, Office::App::pages};
    return std::nullopt;
}

// To DOCX, RTF, ODT, HTML, text, Markdown or PDF: a PDF's text is taken as it is; the office applications' own
// files are exported by the suite, tables and word-processing documents to PDF too (only the suite lays their
// pages out as it reads them: tables, columns, page setup); subtitles become their transcript; everything else
// is read as rich text and written in the target format.
bool convertDocument(const QString &file, const QString &extension, const QString &output, const Progress &progress,
                     SuiteExports &suite)
{
    if (extension == u"txt" && isPdf(file)) {
        const QString text = PDFs::text(file, progress);
        return !text.isEmpty() && writeText(text, output);
    }
    const TimedProgress estimate(progress, expectedTime(file));
    if (const std::optional<Office::Batch::File> office = suiteExport(file, extension))
        return suite.exportFile(office->file, office->app, output);
    // An office application's file the suite cannot export in this format.
    if (const std::optional<Office::App> app = Office::app(file); app && !Office::word().contains(Office::ext(file))
        && !Office::tables().contains(Office::ext(file)))
        return false;
    if (Documents::isSubtitles(file)) {
        const QList<Documents::Cue> cues = Documents::cues(file);
        return !cues.isEmpty() && writeText(Documents::transcript(cues), output);
    }
    const std::optional<RichText> text = Documents::read(file);
    return text && !text->isEmpty() && Documents::write(*text, extension, output);
}

Route document(const std::optional<QString> &into, const char *extension)
{
    const QString ext = QString::fromLatin1(extension);
    const auto suite = std::make_shared<SuiteExports>(exportFormat(ext));
    Route r = plain(into, std::nullopt, ext, false,
                    TellingMake([ext, suite](const QString &file, const QString &output, const QString &, const Progress &progress) {
                        return convertDocument(file, ext, output, progress, *suite) ? QStringList{output} : QStringList{};
                    }));
    r.begin = [ext, suite](const QStringList &files) {
        QList<Office::Batch::File> exports;
        for (const QString &file : files) {
            if (const std::optional<Office::Batch::File> office = suiteExport(file, ext))
                exports << *office;
        }
        suite->plan(exports);
    };
    return r;
}

// The plan of a drop whose every file the suite exports as `app`'s.
std::function<void(const QStringList &)> planAll(const std::shared_ptr<SuiteExports> &suite, Office::App app)
{
    return [suite, app](const QStringList &files) {
        QList<Office::Batch::File> exports;
        for (const QString &file : files)
            exports << Office::Batch::File{file, app};
        suite->plan(exports);
    };
}

// Every file exported by the suite as `app`'s in `format`, all in one run of the suite.
Route exported(const std::optional<QString> &into, Office::App app, const char *extension, std::optional<QString> format)
{
    const auto suite = std::make_shared<SuiteExports>(std::move(format));
    Route r = plain(into, std::nullopt, QString::fromLatin1(extension), false, single([app, suite](const QString &file, const QString &output) {
        return suite->exportFile(file, app, output);
    }));
    r.begin = planAll(suite, app);
    return r;
}

// A table in the other separated format: rewritten directly from CSV or TSV; a spreadsheet is exported by
// the suite as CSV, one file per sheet, and each sheet rewritten for TSV.
Route table(const std::optional<QString> &into, const char *extension)
{
    const QString ext = QString::fromLatin1(extension);
    return plain(into, std::nullopt, ext, false, [ext](const QString &file, const QString &output, const QString &folder) -> QStringList {
        if (Office::tables().contains(Office::ext(file)))
            return Office::convertTable(file, output) ? QStringList{output} : QStringList{};
        const QString csv = QString::fromLatin1(Office::Format::csv);
        if (ext == u"csv")
            return Office::exportFile(file, Office::App::numbers, output, csv) ? Office::made(output) : QStringList{};
        const DropNaming::Scratch scratch(QStringLiteral("csv"));
        if (!Office::exportFile(file, Office::App::numbers, scratch.path(), csv))
            return {};
        const QStringList sheets = Office::made(scratch.path());
        if (sheets.size() == 1)
            return Office::convertTable(sheets.first(), output) ? QStringList{output} : QStringList{};
        QStringList written;
        // The suite names each sheet's file "<spreadsheet>-<sheet>.csv"; the table is named after the sheet.
        const QString prefix = QFileInfo(file).completeBaseName() + QLatin1Char('-');
        for (const QString &sheet : sheets) {
            QString name = DropNaming::baseName(sheet);
            if (name.startsWith(prefix) && name.size() > prefix.size())
                name = name.mid(prefix.size());
            DropNaming::Output each(DropNaming::baseName(file) + QLatin1Char(' ') + name, std::nullopt, ext, folder, false);
            if (const std::optional<QString> made = each.keep(Office::convertTable(sheet, each.path())))
                written << *made;
        }
        return written;
    });
}

Route subtitles(const std::optional<QString> &into, const char *extension)
{
    const QString ext = QString::fromLatin1(extension);
    return plain(into, std::nullopt, ext, false, single([ext](const QString &file, const QString &output) {
        const QList<Documents::Cue> cues = Documents::cues(file);
        if (cues.isEmpty())
            return false;
        return writeText(ext == QLatin1String("srt") ? Documents::srt(cues) : Documents::vtt(cues), output);
    }));
}

} // namespace

const DropWork::Family &documents()
{
    using A = DropAction;
    using App = Office::App;
    // Short: a document reads in seconds; more means a file made to stall the reader (the office suite's
    // exports keep their own limit).
    static const DropWork::Family family = DropWork::Family(ChildExecutable::Kind::documents).add(std::chrono::minutes(3), {
        {A::toDOCX, [](Into into) { return document(into, "docx"); }},
        {A::toRTF, [](Into into) { return document(into, "rtf"); }},
        {A::toODT, [](Into into) { return document(into, "odt"); }},
        {A::toHTML, [](Into into) { return document(into, "html"); }},
        {A::toText, [](Into into) { return document(into, "txt"); }},
        {A::toMarkdown, [](Into into) { return document(into, "md"); }},
        {A::toPDF, [](Into into) { return document(into, "pdf"); }},
        // Saving in the application's own format: the suite cannot, so these fail (they are never offered).
        {A::toPages, [](Into into) { return exported(into, App::pages, "pages", std::nullopt); }},
        {A::toKeynote, [](Into into) { return exported(into, App::keynote, "key", std::nullopt); }},
        {A::toNumbers, [](Into into) { return exported(into, App::numbers, "numbers", std::nullopt); }},
        {A::toEPUB, [](Into into) { return exported(into, App::pages, "epub", QString::fromLatin1(Office::Format::epub)); }},
        {A::toPPTX, [](Into into) { return exported(into, App::keynote, "pptx", QString::fromLatin1(Office::Format::powerPoint)); }},
        // The suite's slides, five seconds each, H.264 in the MPEG-4 layout under the ".mov" name.
        {A::slidesToVideo, [](Into into) { return exported(into, App::keynote, "mov", QString::fromLatin1(Office::Format::movie)); }},
        {A::toXLSX, [](Into into) { return exported(into, App::numbers, "xlsx", QString::fromLatin1(Office::Format::excel)); }},
        {A::slidesToImages, [](Into into) {
            const auto suite = std::make_shared<SuiteExports>(QString::fromLatin1(Office::Format::slideImages),
                                                              QStringLiteral("{image format:PNG}"));
            Route r = plain(into, QStringLiteral("slides"), QString(), true, [suite](const QString &file, const QString &output, const QString &) {
                if (!suite->exportFile(file, App::keynote, output))
                    return QStringList{};
                return Office::made(output);
            });
            r.begin = planAll(suite, App::keynote);
            return r;
        }},
        {A::toCSV, [](Into into) { return table(into, "csv"); }},
        {A::toTSV, [](Into into) { return table(into, "tsv"); }},
        {A::toSRT, [](Into into) { return subtitles(into, "srt"); }},
        {A::toVTT, [](Into into) { return subtitles(into, "vtt"); }},
    });
    return family;
}

} // namespace DropWorkers
