// Every action that the drop-action child runs here, on real files made at test time, through the real
// child ("ondrel --drop-action …"): the outputs it names are there, under the right names, and read back as
// what they should be (pixels, pages, codecs, text). The actions that need the office suite are in
// tst_officefiles.cpp.
#include "drop/availability.h"
#include "backends/pictures/imagefiles.h"
#include "dropfixtures.h"
#include "mediafixtures.h"
#include "backends/pictures/heifcodec.h"
#include "testrunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <cstring>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace dropfixtures;

namespace {

// Gives the path back when the file opened and took every byte, and a null string otherwise, so a
// caller can make a file and test the result in one expression.
QString writeText(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() ? path : QString();
}

// A folder's names as bytes, sorted.
QList<QByteArray> rawEntries(const QByteArray &folder)
{
    // Read through the system's own calls because a QString cannot carry bytes that are not UTF-8:
    // two different names could come out the same. A folder that cannot be opened gives an empty
    // list.
    QList<QByteArray> names;
    if (DIR *listing = ::opendir(folder.constData())) {
        while (const dirent *entry = ::readdir(listing))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names << QByteArray(entry->d_name);
        ::closedir(listing);
    }
    // readdir promises no order, so the names are sorted for comparison with a literal list. The
    // order is by byte: "bad\xef…" comes before "bad\xff…", and both before "out\xfe".
    std::sort(names.begin(), names.end());
    return names;
}

// A file that cannot be opened reads as empty, which the comparisons below then report as a
// failure because they look for some text or signature.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Runs the real child on files made on demand. Inputs live in one folder shared by the tests that
// call input(); results go to a temporary folder of each test's own, so an output can never be
// taken for an input.
class ActionFilesTest final : public QObject {
    Q_OBJECT

    fixtures::Files m_media;
    // Where input() makes and looks for its files. It is empty until initTestCase() sets it, so
    // input() must not be called before that.
    QString m_dir;

    // Returns the path of a named input, making it at the first request. The name alone decides
    // the content, and the table of actions relies on details of that content, so changing a file
    // here can change what several rows must expect.
    QString input(const QString &name)
    {
        const QString path = m_dir + QLatin1Char('/') + name;
        // Later requests share the file made by the first. A test must therefore leave inputs as
        // they are: an altered file would be handed to whichever row asks next.
        if (QFileInfo::exists(path))
            return path;
        // Stored 64 × 48 with orientation 6, a quarter turn, so it is seen as 48 × 64. The rows
        // tell by the size whether the turn was applied, and the "placeless" check reads the tags
        // back from the output.
        if (name == u"photo.jpg") {
            writeImage(path, quarters(64, 48), "jpeg");
            tag(path, 6, true);
        } else if (name == u"large photo.jpg") {
            writeImage(path, quarters(1100, 700), "jpeg"); // six tiles of HEIC
        } else if (name == u"photo.png") {
            writeImage(path, quarters(64, 48), "png");
        } else if (name == u"photo.heic") {
            // Carries no turn, unlike photo.jpg, so what is made from it stays 64 × 48.
            writeImage(path, quarters(64, 48), "heic");
        } else if (name == u"words.png") {
            writeImage(path, words(QStringLiteral("HELLO DROP 42")), "png");
        } else if (name == u"disc.png") {
            writeImage(path, subject(), "png");
        } else if (name == u"report.pdf") {
            // Each page says something different, so a check can tell which page it found and in
            // what order the pages come.
            writePdf(path, {QStringLiteral("Page one"), QStringLiteral("Page two"), QStringLiteral("Page three")});
        } else if (name == u"Two.pdf") {
            writePdf(path, {QStringLiteral("Two 1"), QStringLiteral("Two 2")});
        } else if (name == u"One.pdf") {
            writePdf(path, {QStringLiteral("One 1")});
        } else if (name == u"scan.pdf") {
            // A picture without flat areas: red changes with the column, green with the row and
            // blue with both. At (100, 100) the values are 300, 500 and 1400 modulo 256, which
            // gives (44, 244, 120).
            QImage noise(1600, 1600, QImage::Format_RGB32);
            for (int y = 0; y < noise.height(); ++y)
                for (int x = 0; x < noise.width(); ++x)
                    noise.setPixel(x, y, qRgb((x * 3) % 256, (y * 5) % 256, ((x + y) * 7) % 256));
            writePicturePdf(path, noise);
        } else if (name == u"scanned pages.pdf") {
            // Three pages that are pictures of words, no text on them: read by recognition, page by page.
            QStringList pages;
            // The number in the name is worked out before the new page is appended, so the
            // pictures are page 1, page 2 and page 3, and the list keeps them in that order for
            // the PDF.
            for (const char *text : {"FIRST PAGE", "SECOND PAGE", "THIRD PAGE"})
                pages << writeImage(m_dir + QStringLiteral("/page %1.png").arg(pages.size() + 1), words(QString::fromLatin1(text)), "png");
            // The PDF is made by the child itself, in a folder of its own, and then renamed to the
            // name asked for. Should imagesToPDF break, this input cannot be made either.
            const Run made = runChild(QStringLiteral("imagesToPDF"), pages, m_dir + QStringLiteral("/scans"));
            // qFatal ends the whole program. QVERIFY is no use here: on failure it returns without
            // a value, and this function has to return a path.
            if (made.outcome.saved.size() != 1 || !QFile::rename(made.outcome.saved.first(), path))
                qFatal("no scanned pages");
        } else if (name == u"clip.mp4" || name == u"tone.m4a" || name == u"foreign.mkv") {
            return m_media.get(name);
        } else if (name == u"clip.mov") {
            // "-c copy" moves the streams into the other container without encoding them again, so
            // the codecs are those of clip.mp4.
            fixtures::ffmpeg({"-i", m_media.get("clip.mp4"), "-c", "copy", path});
        } else if (name == u"tone.wav") {
            // The sine source gives one channel; "-ac 2" makes it two. The rows that expect "2"
            // count on this, and a lost channel would show there.
            fixtures::ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=1", "-ac", "2", path});
        } else if (name == u"notes.md") {
            writeText(path, "# Notes\n\nSome *words* here.\n");
        } else if (name == u"page.html") {
            writeText(path, "<html><body><h1>Title</h1><p>Some words here.</p></body></html>");
        } else if (name == u"subs.srt") {
            // The italic tag in the second cue is there for the conversion to text, which has to
            // yield "General Kenobi" without it.
            writeText(path, "1\n00:00:01,000 --> 00:00:02,500\nHello there\n\n2\n00:00:03,000 --> 00:00:04,000\nGeneral <i>Kenobi</i>\n");
        } else if (name == u"subs.vtt") {
            // Times here have a dot before the milliseconds, where SubRip has a comma, so the
            // conversion to SRT must rewrite them and cannot just copy the lines.
            writeText(path, "WEBVTT\n\n00:00:01.000 --> 00:00:02.500\nHello there\n");
        } else if (name == u"table.csv") {
            // The quoted field holds a comma. A reader that split on every comma would make three
            // columns of this line instead of two.
            writeText(path, "name,city\n\"Smith, J\",Paris\n");
        } else if (name == u"table.tsv") {
            writeText(path, "name\tcity\nSmith\tParis\n");
        } else {
            // A misspelt name in a table stops the run at once instead of giving a child a path
            // with nothing behind it.
            qFatal("no input %s", qPrintable(name));
        }
        return path;
    }

    // Checks the outputs against a description: "image W×H FORMAT", "subject W×H FORMAT" (a cut-out), "pdf PAGES [TEXT]", "text TEXT",
    // "image W×H FORMAT placeless" (no place in its tags), "video CODEC [audio|mute]", "audio CODEC [CHANNELS]", "copied TEXT", "zip".
    void check(const QString &what, const QStringList &outputs, const DropActionOutcome &outcome)
    {
        // Split at single spaces, and joined again where TEXT may hold several words: "pdf 3 Two 1
        // Two 2 One 1" is three pages and the text "Two 1 Two 2 One 1". value() gives an empty
        // string for a word that is not there, so the optional ones need no check of length.
        const QStringList words = what.split(QLatin1Char(' '));
        const QString kind = words.value(0);
        // Copied text comes back in the report and not as a file, so this kind is settled before
        // the test that there are outputs.
        if (kind == u"copied") {
            QVERIFY(outcome.copiedText);
            QVERIFY2(outcome.text.contains(words.value(1)), qPrintable(outcome.text));
            return;
        }
        // With an empty list the loop below would run no check at all and the test would pass.
        QVERIFY(!outputs.isEmpty());
        for (const QString &output : outputs) {
            // The size is that of the picture as seen. The output without a place keeps
            // orientation 6 on its 64 × 48 pixels, and its row expects 48 × 64.
            if (kind == u"image" || kind == u"subject") {
                const QStringList size = words.value(1).split(QLatin1Char('x'));
                const std::optional<ImageFiles::Picture> picture = ImageFiles::read(output, {0, true});
                QVERIFY2(picture, qPrintable(output));
                const QSize expected(size.value(0).toInt(), size.value(1).toInt());
                // For an expected 90 × 90, widths and heights from 87 to 93 pass.
                if (kind == u"subject") {
                    // The subject's edge is found, not drawn: a pixel or two either way.
                    QVERIFY2(qAbs(picture->image.width() - expected.width()) <= 3 && qAbs(picture->image.height() - expected.height()) <= 3,
                             qPrintable(output));
                } else {
                    QCOMPARE(picture->image.size(), expected);
                }
                QFile file(output);
                QVERIFY(file.open(QIODevice::ReadOnly));
                const QByteArray head = file.read(64);
                const QString format = words.value(2);
                // HEIC and AVIF share one container, so the first test passes for both. The second
                // has to agree in both directions: a HEIC output that turns out to be AVIF fails,
                // as does the reverse.
                if (format == u"heic" || format == u"avif") {
                    QVERIFY(backends::heif::isHeif(head));
                    QCOMPARE(backends::heif::isAvif(head), format == u"avif");
                } else {
                    QCOMPARE(QString::fromLatin1(QImageReader::imageFormat(output)), format);
                }
                if (words.value(3) == u"placeless") {
                    // The place is gone from Exif, XMP and IPTC; the rest of the tags stay.
                    const std::optional<Tags> kept = tags(output);
                    QVERIFY(kept);
                    QVERIFY(!kept->gps && !kept->city);
                    // An output stripped of all its tags would have no place either. The maker and
                    // the orientation show that the others were kept.
                    QCOMPARE(kept->maker, QStringLiteral("Ondrel Test Camera"));
                    QCOMPARE(kept->orientation, 6);
                }
            } else if (kind == u"pdf") {
                const std::optional<PdfInfo> info = readPdf(output);
                QVERIFY2(info, qPrintable(output));
                QCOMPARE(info->pages, words.value(1).toInt());
                // The texts of all pages are joined in page order before the search, so a TEXT
                // that runs over several pages also proves their order.
                if (words.size() > 2)
                    QVERIFY2(info->texts.join(QLatin1Char(' ')).contains(words.mid(2).join(QLatin1Char(' '))), qPrintable(info->texts.join(' ')));
            } else if (kind == u"text") {
                // Since the description is split at spaces alone, a tab inside TEXT survives, as
                // in the row for TSV. The whole content is the message on failure.
                QVERIFY2(contents(output).contains(words.mid(1).join(QLatin1Char(' ')).toUtf8()), contents(output).constData());
            } else if (kind == u"video" || kind == u"audio") {
                const std::optional<fixtures::Probe> probe = fixtures::probe(output);
                QVERIFY2(probe, qPrintable(output));
                if (kind == u"video") {
                    QCOMPARE(probe->videoCodec, words.value(1));
                    // A description with neither "mute" nor "audio", such as "video gif", leaves
                    // the sound unchecked.
                    if (words.value(2) == u"mute")
                        QVERIFY(probe->audioCodec.isEmpty());
                    if (words.value(2) == u"audio")
                        QVERIFY(!probe->audioCodec.isEmpty());
                } else {
                    // A sound file must hold no picture stream. The channels are compared when the
                    // row gives a number: "audio mp3" accepts any count.
                    QVERIFY(probe->videoCodec.isEmpty());
                    QCOMPARE(probe->audioCodec, words.value(1));
                    if (words.size() > 2)
                        QCOMPARE(probe->channels, words.value(2).toInt());
                }
            } else if (kind == u"zip") {
                // The signature at the start of a zip archive. An ODT document is a zip package
                // too, so it shares this check.
                QCOMPARE(contents(output).left(2), QByteArray("PK"));
            } else {
                // A kind that no branch knows fails, so a typing error in a row cannot pass
                // unnoticed.
                QFAIL(qPrintable(QStringLiteral("no check ") + what));
            }
        }
    }

private slots:
    // Qt Test calls this before the first test function, which is what lets every test use
    // input().
    void initTestCase()
    {
        m_dir = m_media.dir().path();
    }

    void everyAction_data()
    {
        // The order of the columns is the order in which row() and the rows written out below
        // stream their values; everyAction() fetches them by name.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<QStringList>("outputs");
        QTest::addColumn<QString>("description");
        // The row is named after its action. A second row for the same action is written out with
        // newRow, to have a name that tells the two apart.
        const auto row = [](const char *action, QStringList inputs, QStringList outputs, const char *check) {
            QTest::newRow(action) << QString::fromLatin1(action) << inputs << outputs << QString::fromUtf8(check);
        };
        // Pictures: the photo is stored 64 × 48 with a quarter turn recorded; formats without a reliable
        // orientation tag get it upright (48 × 64).
        row("toJPEG", {"photo.png"}, {"photo.jpg"}, "image 64x48 jpeg");
        row("toPNG", {"photo.jpg"}, {"photo.png"}, "image 48x64 png");
        row("toHEIC", {"photo.jpg"}, {"photo.heic"}, "image 48x64 heic");
        row("toTIFF", {"photo.jpg"}, {"photo.tiff"}, "image 48x64 tiff");
        row("toBMP", {"photo.jpg"}, {"photo.bmp"}, "image 48x64 bmp");
        row("imageToGIF", {"photo.heic"}, {"photo.gif"}, "image 64x48 gif");
        row("toWebP", {"photo.jpg"}, {"photo.webp"}, "image 48x64 webp");
        row("toAVIF", {"photo.png"}, {"photo.avif"}, "image 64x48 avif");
        // One page for each picture. An output made from several files takes a fixed name, not
        // that of an input.
        row("imagesToPDF", {"photo.jpg", "photo.png"}, {"Images.pdf"}, "pdf 2");
        row("withoutLocation", {"photo.jpg"}, {"photo (no location).jpg"}, "image 48x64 jpeg placeless");
        row("cutOut", {"disc.png"}, {"disc (cut out).png"}, "subject 90x90 png");
        row("copyText", {"words.png"}, {}, "copied HELLO DROP 42");
        // PDFs.
        row("pagesToImages", {"report.pdf"}, {"report page 1.png", "report page 2.png", "report page 3.png"}, "image 1224x1584 png");
        row("pagesToJPEG", {"report.pdf"}, {"report page 1.jpg", "report page 2.jpg", "report page 3.jpg"}, "image 1224x1584 jpeg");
        row("pdfSmaller", {"scan.pdf"}, {"scan (smaller).pdf"}, "pdf 1");
        // Three pages from the report and one from the photo.
        row("combinePDF", {"report.pdf", "photo.jpg"}, {"Combined.pdf"}, "pdf 4 Page one");
        // The pages follow the dropped files, not their names.
        QTest::newRow("combinePDF in drop order") << "combinePDF" << QStringList{"Two.pdf", "One.pdf"}
                                                  << QStringList{"Combined.pdf"} << "pdf 3 Two 1 Two 2 One 1";
        // The description is checked against each of the three outputs, so it holds what they have
        // in common: one page, with "Page" on it.
        row("pdfSplit", {"report.pdf"}, {"report page 1.pdf", "report page 2.pdf", "report page 3.pdf"}, "pdf 1 Page");
        row("pdfNoMetadata", {"report.pdf"}, {"report (no metadata).pdf"}, "pdf 3 Page two");
        QTest::newRow("copyText PDF") << "copyText" << QStringList{"report.pdf"} << QStringList{} << "copied Page three";
        row("toText", {"report.pdf"}, {"report.txt"}, "text Page two");
        row("toMarkdown", {"report.pdf"}, {"report.md"}, "text Page one");
        // Video and sound: the media layer first, the converter program where only it can.
        row("toMP4", {"clip.mov"}, {"clip.mp4"}, "video h264 audio");
        row("toMOV", {"clip.mp4"}, {"clip.mov"}, "video h264 audio");
        row("videoToGIF", {"clip.mp4"}, {"clip.gif"}, "video gif");
        row("toWebM", {"clip.mp4"}, {"clip.webm"}, "video vp9 audio");
        row("toMKV", {"clip.mp4"}, {"clip.mkv"}, "video h264 audio");
        row("toAVI", {"foreign.mkv"}, {"foreign.avi"}, "video mpeg4 audio");
        row("toWMV", {"clip.mp4"}, {"clip.wmv"}, "video wmv2 audio");
        row("removeAudio", {"clip.mp4"}, {"clip (no audio).mp4"}, "video h264 mute");
        row("videoNoMetadata", {"clip.mov"}, {"clip (no metadata).mov"}, "video h264 audio");
        row("toM4A", {"tone.wav"}, {"tone.m4a"}, "audio aac 2");
        row("toWAV", {"tone.m4a"}, {"tone.wav"}, "audio pcm_s16le 2");
        // AIFF holds its samples with the high byte first and WAV with the low byte first, hence
        // s16be here and s16le there.
        row("toAIFF", {"tone.wav"}, {"tone.aiff"}, "audio pcm_s16be 2");
        row("toFLAC", {"tone.wav"}, {"tone.flac"}, "audio flac 2");
        row("toMP3", {"tone.wav"}, {"tone.mp3"}, "audio mp3");
        row("toOGG", {"tone.wav"}, {"tone.ogg"}, "audio vorbis");
        row("toOpus", {"tone.wav"}, {"tone.opus"}, "audio opus");
        row("toWMA", {"tone.wav"}, {"tone.wma"}, "audio wmav2");
        row("audioSmaller", {"tone.wav"}, {"tone (smaller).m4a"}, "audio aac");
        row("normalize", {"tone.wav"}, {"tone (normalized).wav"}, "audio pcm_s16le 2");
        // The input has two channels, as the toWAV row shows for the same file, so the 1 proves
        // that they were mixed down.
        row("toMono", {"tone.m4a"}, {"tone (mono).m4a"}, "audio aac 1");
        // Documents read and written in process.
        row("toHTML", {"notes.md"}, {"notes.html"}, "text font-style:italic;\">words</span>");
        row("toODT", {"notes.md"}, {"notes.odt"}, "zip");
        row("toPDF", {"notes.md"}, {"notes.pdf"}, "pdf 1 Notes");
        QTest::newRow("toMarkdown HTML") << "toMarkdown" << QStringList{"page.html"} << QStringList{"page.md"} << "text # Title";
        QTest::newRow("toText subtitles") << "toText" << QStringList{"subs.srt"} << QStringList{"subs.txt"} << "text General Kenobi";
        row("toSRT", {"subs.vtt"}, {"subs.srt"}, "text 00:00:01,000 --> 00:00:02,500");
        row("toVTT", {"subs.srt"}, {"subs.vtt"}, "text WEBVTT");
        // The comma needs no quotes once tabs separate the fields, so they must be gone.
        row("toTSV", {"table.csv"}, {"table.tsv"}, "text Smith, J\tParis");
        row("toCSV", {"table.tsv"}, {"table.csv"}, "text Smith,Paris");
        row("zip", {"notes.md", "page.html"}, {"Archive.zip"}, "zip");
    }
    // Goes from the outside in: the ring offers the action, the child ends well, its report names
    // the right files, the folder holds those and no more, and at last the content is right. The
    // first step to fail ends the test.
    void everyAction()
    {
        QFETCH(QString, action);
        QFETCH(QStringList, inputs);
        QFETCH(QStringList, outputs);
        QFETCH(QString, description);
        QStringList files;
        for (const QString &name : inputs)
            files << input(name);
        // The action is one the ring offers for these files.
        QList<QUrl> urls;
        for (const QString &file : files)
            urls << QUrl::fromLocalFile(file);
        // The result of fromRaw is used without a test, so a row must name an action that it
        // knows.
        QVERIFY2(Availability::available(urls).contains(*DropAction::fromRaw(action)), qPrintable(action));

        // An empty folder for each row. In the shared folder the photo.heic made from the turned
        // photo, 48 × 64, could be taken for the input of that name, which is 64 × 48.
        QTemporaryDir into;
        const Run run = runChild(action, files, into.path());
        QVERIFY(!run.timedOut && !run.crashed);
        // Compared before the exit code so that a failure shows which files failed and not just a
        // number.
        QCOMPARE(run.outcome.failed, QStringList());
        QCOMPARE(run.exitCode, 0);
        QStringList expected;
        for (const QString &name : outputs)
            expected << into.filePath(name);
        // The order counts: a report that named page 2 before page 1 would fail.
        QCOMPARE(run.outcome.saved, expected);
        // Nothing else is left: no claimed names, no half-written files.
        QStringList sorted = outputs;
        // The listing comes by name, while a row gives its outputs in the order of the report. For
        // copied text the list is empty, and so must the folder be.
        sorted.sort();
        QCOMPARE(listing(into.path()), sorted);
        check(description, expected, run.outcome);
    }

    // The long per-file work tells how far it is within the file, so the note shows a percentage that moves:
    // HEIC encoding, the subject's rounds, the recogniser's pages; each ends at 100.
    void progressWithinAFile_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("input");
        QTest::newRow("toHEIC") << "toHEIC" << "large photo.jpg";
        QTest::newRow("cutOut") << "cutOut" << "disc.png";
        QTest::newRow("copyText") << "copyText" << "scanned pages.pdf";
    }
    void progressWithinAFile()
    {
        QFETCH(QString, action);
        QFETCH(QString, input);
        QTemporaryDir into;
        // The fetched column hides the method of the same name, hence "this->".
        const Run run = runChild(action, {this->input(input)}, into.path());
        QVERIFY(!run.timedOut && !run.crashed);
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.progress.size() >= 3, qPrintable(action));
        QCOMPARE(run.progress.last(), 100);
        QVERIFY(std::is_sorted(run.progress.begin(), run.progress.end()));
        // Counts the reports strictly between the ends. 0, 50, 100 is long enough for the test
        // above but has one such value and fails; 30, 60, 100 passes.
        const auto within = std::count_if(run.progress.begin(), run.progress.end(), [](int p) { return p > 0 && p < 100; });
        QVERIFY2(within >= 2, qPrintable(action));
    }

    // Every argument after "--" is a file of the working folder, however much it looks like a marker; the
    // outcome names each file by its absolute path.
    void pathsFromTheWorkingFolder()
    {
        QTemporaryDir dir;
        for (const char *name : {"--into", "--", "notes.txt"})
            QVERIFY(!writeText(dir.filePath(name), "not a picture").isEmpty());
        // Neither file is a picture, so both must fail, and the report of the failures shows that
        // "--into" and "--" were taken as files. No results folder is given, and the working
        // folder is the last argument.
        const Run failed = runChild("toPNG", {"--into", "--"}, std::nullopt, 120000, dir.path());
        QCOMPARE(failed.exitCode, 1);
        QCOMPARE(failed.outcome.failed, QStringList({dir.filePath("--into"), dir.filePath("--")}));
        // Any file can be zipped, so here the marker-like name has to succeed, and the archive
        // lands in the working folder.
        const Run zipped = runChild("zip", {"notes.txt", "--into"}, std::nullopt, 120000, dir.path());
        QCOMPARE(zipped.exitCode, 0);
        QCOMPARE(zipped.outcome.saved, QStringList{dir.filePath("Archive.zip")});
        QVERIFY(QFileInfo(dir.filePath("Archive.zip")).size() > 0);
    }

    // A file whose name is not UTF-8 is opened by the bytes given; its output is named with each such byte
    // replaced, beside it or in a results folder whose own name is not UTF-8; the report names the file as
    // given, failed or saved.
    void namesThatAreNotUtf8()
    {
        QTemporaryDir dir;
        const QByteArray folder = QFile::encodeName(dir.path());
        // The bytes FF and FE occur nowhere in valid UTF-8, so no decoding can give this name back
        // unchanged.
        const QByteArray bad = folder + "/bad\xff\xfe.jpg";
        writeImage(dir.filePath("plain.jpg"), quarters(64, 48), "jpeg");
        // Qt could not write to such a name, so the picture is made under a plain one and renamed
        // by the system call.
        QCOMPARE(::rename(QFile::encodeName(dir.filePath("plain.jpg")).constData(), bad.constData()), 0);
        const QString replaced = QStringLiteral("bad\uFFFD\uFFFD");

        const Run beside = runChildWithBytes({"--drop-action", "toPNG", "--", bad});
        QCOMPARE(beside.exitCode, 0);
        QCOMPARE(beside.outcome.saved, QStringList{dir.filePath(replaced + ".png")});
        QCOMPARE(QImage(dir.filePath(replaced + ".png")).size(), QSize(64, 48));

        // Nothing has made this folder yet: the child has to create it under exactly these bytes.
        const QByteArray into = folder + "/out\xfe";
        const Run away = runChildWithBytes({"--drop-action", "toPNG", "--into", into, "--", bad});
        QCOMPARE(away.exitCode, 0);
        QCOMPARE(away.outcome.saved, QStringList{dir.path() + QStringLiteral("/out\uFFFD/") + replaced + ".png"});
        struct stat made {};
        // The report shows the folder with its byte replaced, which is not its name on disk, so
        // the file is looked up by bytes. Its own name is valid UTF-8, the replacement character
        // being EF BF BD.
        QCOMPARE(::stat((into + '/' + replaced.toUtf8() + ".png").constData(), &made), 0);
        QVERIFY(made.st_size > 0);

        // A file that does not exist: the failure is still reported under a readable name, and the
        // listing below shows that nothing was written for it.
        const Run missing = runChildWithBytes({"--drop-action", "toPNG", "--", folder + "/gone\xff.jpg"});
        QCOMPARE(missing.exitCode, 1);
        QCOMPARE(missing.outcome.failed, QStringList{dir.path() + QStringLiteral("/gone\uFFFD.jpg")});
        // The picture, its copy and the results folder with the other copy; nothing else.
        QCOMPARE(rawEntries(folder), (QList<QByteArray>{"bad\xef\xbf\xbd\xef\xbf\xbd.png", "bad\xff\xfe.jpg", "out\xfe"}));
        QCOMPARE(rawEntries(into), QList<QByteArray>{"bad\xef\xbf\xbd\xef\xbf\xbd.png"});
        // Qt cannot remove what it cannot name.
        QCOMPARE(::unlink((into + "/bad\xef\xbf\xbd\xef\xbf\xbd.png").constData()), 0);
        // rmdir takes an empty folder, so the copy inside has to go first. What remains has names
        // Qt can handle and goes with the temporary folder.
        QCOMPARE(::rmdir(into.constData()), 0);
        QCOMPARE(::unlink(bad.constData()), 0);
    }

    // Names at the file system's limit: the output's name is cut before its extension to fit (" 2" still
    // fits), and the files written first beside it fit too.
    void namesAtTheLimit_data()
    {
        // The length is that of the source's whole name in bytes, extension included. 251 leaves
        // room for " 2" (253 bytes); 255 does not (257), so there the second PNG's name has to be
        // cut.
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("extension");
        QTest::newRow("251 bytes to PNG") << "toPNG" << 251 << ".png";
        QTest::newRow("255 bytes to PNG") << "toPNG" << 255 << ".png";
        QTest::newRow("255 bytes zipped") << "zip" << 255 << ".zip";
    }
    void namesAtTheLimit()
    {
        QFETCH(QString, action);
        QFETCH(int, length);
        QFETCH(QString, extension);
        QTemporaryDir dir;
        // Four bytes go to ".jpg": a length of 255 means 251 letters. They are ASCII, so
        // characters and bytes count the same.
        const QString name = QString(length - 4, u'n') + QStringLiteral(".jpg");
        writeImage(dir.filePath(name), quarters(64, 48), "jpeg");
        QStringList saved;
        // The same action twice with no results folder: the first output takes the plain name
        // beside the source, which forces the second to " 2".
        for (int i = 0; i < 2; ++i) {
            const Run run = runChild(action, {dir.filePath(name)});
            QCOMPARE(run.exitCode, 0);
            QCOMPARE(run.outcome.saved.size(), 1);
            saved << QFileInfo(run.outcome.saved.first()).fileName();
            QVERIFY(QFileInfo(run.outcome.saved.first()).size() > 0);
        }
        for (const QString &made : saved) {
            // The limit is in bytes, not characters, so the name is measured as UTF-8.
            QVERIFY2(made.toUtf8().size() <= 255, qPrintable(made));
            QVERIFY(made.startsWith(QStringLiteral("nnnnnnnn")));
        }
        // The cut must spare the end of the name. With ".png" and 255 bytes, " 2.png" takes six
        // and leaves at most 249 for the letters.
        QVERIFY(saved[0].endsWith(extension) && !saved[0].endsWith(QStringLiteral(" 2") + extension));
        QVERIFY(saved[1].endsWith(QStringLiteral(" 2") + extension));
        // The source and its two outputs; a file written beside them and left there would make it
        // four.
        QCOMPARE(dropfixtures::listing(dir.path()).size(), 3);
    }
};

ONDREL_TEST(ActionFilesTest)
#include "tst_actionfiles.moc"
