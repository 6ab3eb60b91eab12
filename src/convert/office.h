#pragma once

#include "convert/tables.h"
#include "ring/filekinds.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class OfficeTemp;

// Converting word-processing documents, presentations and spreadsheets through the office suite (the installed
// platform::OfficeSuite: LibreOffice on Linux), and tables between CSV and TSV (convert/tables.h). Every
// function runs on the calling thread and blocks until it is done; Office keeps no state of its own. Paths are
// absolute local paths.
namespace Office {

// The export formats, named as the drop actions pass them.
namespace Format {
inline constexpr const char *epub = "EPUB";
inline constexpr const char *powerPoint = "Microsoft PowerPoint";
inline constexpr const char *slideImages = "slide images";
inline constexpr const char *movie = "QuickTime movie";
inline constexpr const char *excel = "Microsoft Excel";
inline constexpr const char *csv = "CSV";
inline constexpr const char *word = "Microsoft Word";
inline constexpr const char *formattedText = "formatted text";
inline constexpr const char *unformattedText = "unformatted text";
inline constexpr const char *pdf = "PDF";
} // namespace Format

// How one export is done by the office suite: the suite's export filter, and what becomes of its output.
struct Route {
    enum class Output {
        file,   // the one file the suite writes becomes the output
        sheets, // one file per sheet: a file when there is one, else a folder of them at the output
        pages,  // the suite writes a PDF whose pages become pictures in a folder at the output
        movie,  // the suite writes a PDF whose pages become a movie at the output, a fixed time each
    };
    QString filter;
    Output output = Output::file;
    QString pictureFormat; // for pages: "png" or "jpg"

    friend bool operator==(const Route &, const Route &) = default;
};

// The suite's route for exporting a file of `app` in `format` with `properties` (the image format of slide
// images, "{image format:PNG}"); nothing when the suite cannot make it: saving in the application's own
// format (no format), or a format name it does not know.
std::optional<Route> route(App app, const std::optional<QString> &format, const std::optional<QString> &properties);

// Opens `file` with the part of the suite that does `app`'s work and exports it to `output` in `format` (see
// route()). True when the output exists afterwards. The suite runs in a private profile: no document of the
// user's is opened, saved or closed, and a suite the user has open is never quit.
bool exportFile(const QString &file, App app, const QString &output, const std::optional<QString> &format,
                const std::optional<QString> &properties = std::nullopt);

// The exports of several files in one format, done by the suite in one run for all of them
// (platform::OfficeSuite::convertAll) rather than one run each, so that the suite starts once. Each file's
// output is still checked (there, not empty, whole in its format) and placed on its own, so a file the suite
// could not export fails alone with its reason. The suite works on the files in the order given, each as its
// export is asked for.
class Batch final {
public:
    struct File {
        QString file;
        App app;
    };
    // `files` to export in `format` with `properties` (see route()).
    Batch(const QList<File> &files, const std::optional<QString> &format,
          const std::optional<QString> &properties = std::nullopt);
    ~Batch();
    Batch(const Batch &) = delete;
    Batch &operator=(const Batch &) = delete;

    // What exportFile() does, for one of the files given: from the suite's run of them all, once the suite is
    // done with it. A file not given, or one that the suite exports as several files (a spreadsheet's sheets),
    // is exported alone.
    bool exportFile(const QString &file, App app, const QString &output);

private:
    struct Group;
    std::optional<QString> m_format;
    std::optional<QString> m_properties;
    std::unique_ptr<OfficeTemp> m_temp;
    QList<std::shared_ptr<Group>> m_groups; // one per export filter and import filter
};

// Whether the file at `path` looks whole in the format of its extension: a PDF from its header to its end
// mark, a zip package (DOCX, XLSX, PPTX, EPUB, OpenDocument) from its first entry to its directory's end, RTF
// by its opening; any other format when it is not empty.
bool looksWhole(const QString &path);

// What an export produced: the visible entries of the folder at `output`, in natural name order, when it is a
// folder; the output itself when it is a file; empty when nothing is there.
QStringList made(const QString &output);

} // namespace Office
