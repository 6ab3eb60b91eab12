#pragma once

#include <QList>
#include <QMimeType>
#include <QSet>
#include <QString>

#include <optional>

// What kind of file a path is, told by its extension: the tables that decide which drop actions fit the
// dropped files (in the ring) and which work an action does (in the drop-action child). Nothing here reads a
// file or loads a converter; which parts of the office suite are installed is asked of platform::OfficeSuite.
// The conversions themselves are in convert/ (Media, Documents, Office).

namespace Office {

// The application that does the work. Its raw value is the identifier of the application it stands for; on
// Linux the office suite's part for the same kind of file does it: Writer for pages, Impress for keynote, Calc
// for numbers. The suite reads these applications' own files but cannot write them.
enum class App { pages, keynote, numbers };

QList<App> allCases();
QString toRaw(App app);
std::optional<App> fromRaw(const QString &raw);

// Whether the office suite is installed with the part that does `app`'s work; asked anew at every call. False
// where no suite is installed in the process.
bool installed(App app);

// The extension sets, lower case.
const QSet<QString> &pages();  // "pages"
const QSet<QString> &word();   // "docx", "doc", "rtf"
const QSet<QString> &slides(); // "key", "pptx", "ppt"
const QSet<QString> &sheets(); // "numbers", "xlsx", "xls"
const QSet<QString> &tables(); // "csv", "tsv"

// The path's extension in lower case; "" when it has none.
QString ext(const QString &path);
// The application for the file's extension: pages for pages and word, keynote for slides, numbers for sheets
// and tables; nothing otherwise.
std::optional<App> app(const QString &path);

} // namespace Office

namespace Media {

// Lower-case extensions of video files that only the converter pack handles.
const QSet<QString> &foreignVideo();
// Lower-case extensions of audio files that only the converter pack handles.
const QSet<QString> &foreignAudio();
// The type of FLAC audio: "audio/flac" when the MIME database knows it, else the type of the extension
// "flac", else generic audio.
const QMimeType &flac();

} // namespace Media

namespace Documents {

// The lower-case extensions of text documents: docx, doc, rtf, rtfd, odt, html, htm, txt, md, markdown.
const QSet<QString> &extensions();
// The lower-case extensions of subtitle files: srt, vtt.
const QSet<QString> &subtitles();

// Whether the path's lower-cased extension is in extensions().
bool isDocument(const QString &path);
// Whether the path's lower-cased extension is "epub".
bool isEPUB(const QString &path);
// Whether the path's lower-cased extension is in subtitles().
bool isSubtitles(const QString &path);

} // namespace Documents
