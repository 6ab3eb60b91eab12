// The per-action work inside the child: the modes (each with progress, plain, together), the files an action
// leaves alone, the routing to the back ends over a scripted fake, zip in process, and what a stop of the
// drop leaves behind.
#include "convert/formatpack.h"
#include "convert/media.h"
#include "backends/archive/archive.h"
#include "drop/actiontable.h"
#include "drop/availability.h"
#include "drop/childexecutable.h"
#include "dropchild/dropwork.h"
#include "dropchild/failurereason.h"
#include "dropchild/workers.h"
#include "fakebackends.h"
#include "platform/fake/fakeofficesuite.h"
#include "platform/registry.h"
#include "testrunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMimeDatabase>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <zip.h>

#include <cmath>
#include <csignal>
#include <mutex>

namespace {

QString make(const QString &path, const QByteArray &bytes = "data")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

QStringList names(const QStringList &paths)
{
    QStringList out;
    for (const QString &path : paths)
        out << QFileInfo(path).fileName();
    return out;
}

// A folder's entries, sorted; folders end in "/".
QStringList listing(const QString &folder)
{
    QStringList out;
    for (const QFileInfo &entry : QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name))
        out << entry.fileName() + (entry.isDir() && !entry.isSymLink() ? QStringLiteral("/") : QString());
    return out;
}

// The entries of a zip archive, sorted; a link's name ends in " -> target".
QStringList archiveEntries(const QString &path)
{
    QStringList entries;
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!archive)
        return {QStringLiteral("cannot open")};
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        QString name = QString::fromUtf8(zip_get_name(archive, zip_uint64_t(i), 0));
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        zip_file_get_external_attributes(archive, zip_uint64_t(i), 0, &system, &attributes);
        if (system == ZIP_OPSYS_UNIX && ((attributes >> 16) & 0170000) == 0120000) {
            QByteArray target(256, '\0');
            if (zip_file_t *file = zip_fopen_index(archive, zip_uint64_t(i), 0)) {
                target.truncate(qsizetype(zip_fread(file, target.data(), zip_uint64_t(target.size()))));
                zip_fclose(file);
            }
            name += QStringLiteral(" -> ") + QString::fromUtf8(target);
        }
        entries << name;
    }
    zip_close(archive);
    entries.sort();
    return entries;
}

// Whether the process runs (a zombie waiting for its parent does not).
bool alive(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    return stat.open(QIODevice::ReadOnly) && !stat.readAll().contains(") Z");
}

struct Fakes {
    ScriptedBackEnds script;
    ScriptedMedia media{script};
    ScriptedPack pack{script};
    platform::ScopedService<Media::Engine> mediaGuard{media};
    platform::ScopedService<FormatPack::Engine> packGuard{pack};
};

} // namespace

class DropWorkTest final : public QObject {
    Q_OBJECT

private slots:
    // The work of every child at once: this process routes each family.
    void initTestCase()
    {
        DropWork::serve({&DropWorkers::pictures(), &DropWorkers::pictureTools(), &DropWorkers::pdfs(), &DropWorkers::archive(),
                         &DropWorkers::media(), &DropWorkers::documents(), &DropWorkers::reading()});
    }

    void modes_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("mode");
        using M = DropWork::Mode;
        QTest::newRow("toJPEG") << "toJPEG" << int(M::each);
        QTest::newRow("toWebP") << "toWebP" << int(M::each);
        QTest::newRow("imagesToPDF") << "imagesToPDF" << int(M::together);
        QTest::newRow("copyText") << "copyText" << int(M::each);
        QTest::newRow("toMP4") << "toMP4" << int(M::each);
        QTest::newRow("normalize") << "normalize" << int(M::each);
        QTest::newRow("toDOCX") << "toDOCX" << int(M::each);
        QTest::newRow("slidesToImages") << "slidesToImages" << int(M::each);
        QTest::newRow("toTSV") << "toTSV" << int(M::each);
        QTest::newRow("zip") << "zip" << int(M::together);
        QTest::newRow("trim") << "trim" << int(M::none);
        QTest::newRow("mail") << "mail" << int(M::none);
    }
    void modes()
    {
        QFETCH(QString, action);
        QTEST(int(DropWork::route(*DropAction::fromRaw(action), std::nullopt).mode), "mode");
    }

    // "Already in this format" is one rule for the offer and the child: for every conversion that leaves files
    // alone, a file already in its format (by its type, or by each of its extensions) is skipped by the child,
    // and a drop of that file alone is not offered the action. A type means that type itself: a file of a kind
    // derived from it (a camera's raw picture from TIFF, a 3GP film from MP4) is offered and worked on.
    void alreadyInTheFormatIsOneRule()
    {
        Fakes fakes;
        QTemporaryDir dir;
        const QMimeDatabase database;
        int checked = 0;
        for (const ActionTable::Row &row : ActionTable::rows()) {
            const DropAction action(row.id);
            using By = ActionTable::Already::By;
            if (row.already.by == By::nothing)
                continue;
            for (const QString &target : QString::fromLatin1(row.already.targets).split(u' ')) {
                const QString name = row.already.by == By::extension ? target
                                     : target == u"audio/flac"      ? Media::flac().name()
                                                                    : target;
                const QString ext = row.already.by == By::extension ? target : database.mimeTypeForName(name).preferredSuffix();
                const QString file = make(dir.filePath(QStringLiteral("%1/sample.%2").arg(row.raw, ext)));
                if (row.already.by == By::type)
                    QVERIFY2(Availability::type(file) && Availability::type(file)->name() == name, qPrintable(file));
                const QString what = QStringLiteral("%1 on %2").arg(row.raw, QFileInfo(file).fileName());
                DropActionOutcome alone;
                alone.skipped = {file};
                QVERIFY2(DropWork::perform(action, {file}, std::nullopt).outcome == alone, qPrintable(what));
                QVERIFY2(!Availability::available({QUrl::fromLocalFile(file)}).contains(action), qPrintable(what));
                ++checked;
            }
        }
        QVERIFY(fakes.script.calls.isEmpty());
        QCOMPARE(checked, 35);
        // Kinds of a type are not that type.
        for (const auto &[action, name] : {std::pair{DropAction::toTIFF, "raw.nef"}, std::pair{DropAction::toMP4, "phone.3gp"}}) {
            const QString file = make(dir.filePath(QString::fromLatin1(name)));
            QVERIFY2(!Availability::already(action, file), name);
            QVERIFY2(Availability::available({QUrl::fromLocalFile(file)}).contains(action), name);
            QVERIFY2(DropWork::perform(action, {file}, dir.filePath("out")).outcome.skipped.isEmpty(), name);
        }
    }

    // Every action the child runs has a route; the editors and sharing have none.
    void everyActionIsRouted()
    {
        for (DropAction action : DropAction::allCases()) {
            const DropWork::Route route = DropWork::route(action, std::nullopt);
            QCOMPARE(route.mode == DropWork::Mode::none, action.isWindowed());
            if (route.mode == DropWork::Mode::together)
                QVERIFY(route.together);
            else if (route.mode != DropWork::Mode::none)
                QVERIFY2(route.worker || route.text, qPrintable(action.rawValue()));
        }
    }

    // The ring starts each action's own child, and that child routes the action: every conversion's row names
    // the child whose families register its worker, exactly one family registers it (PDFs combined with a
    // picture among them also in the picture tools' child, which ChildExecutable::forDrop picks), and no family
    // registers what the drop children do not run (a row added without its worker, or a worker without its
    // row's child).
    void eachActionRunsInItsOwnChild()
    {
        const QList<const DropWork::Family *> families{&DropWorkers::pictures(), &DropWorkers::pictureTools(), &DropWorkers::pdfs(),
                                                       &DropWorkers::archive(), &DropWorkers::media(), &DropWorkers::documents(),
                                                       &DropWorkers::reading()};
        for (const ActionTable::Row &row : ActionTable::rows()) {
            const DropAction action(row.id);
            QList<ChildExecutable::Kind> runBy;
            for (const DropWork::Family *family : families)
                if (family->runs(action))
                    runBy << family->child();
            QList<ChildExecutable::Kind> expected = row.child ? QList<ChildExecutable::Kind>{*row.child}
                                                              : QList<ChildExecutable::Kind>{};
            if (action == DropAction::combinePDF)
                expected.prepend(ChildExecutable::Kind::pictureTools);
            QVERIFY2(runBy == expected, qPrintable(action.rawValue()));
            QCOMPARE(ChildExecutable::forAction(action), row.child);
        }
    }

    // PDFs alone are combined by the PDF child; a picture among them (or a file that is no PDF) sends the drop
    // to the picture tools' child; other actions go by their row whatever the files.
    void combiningWithAPictureGoesToThePictureTools()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("a.pdf")), other = dir.filePath(QStringLiteral("b.pdf"));
        const QString picture = dir.filePath(QStringLiteral("c.png")), named = dir.filePath(QStringLiteral("d.pdf"));
        for (const QString &file : {pdf, other})
            make(file, "%PDF-1.4\n1 0 obj\n<<>>\nendobj\n");
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(picture));
        // A picture under a PDF's name is told by its content, and so is a PDF under a picture's.
        QVERIFY(QFile::copy(picture, named));
        using K = ChildExecutable::Kind;
        QCOMPARE(ChildExecutable::forDrop(DropAction::combinePDF, {pdf, other}), K::pdf);
        QCOMPARE(ChildExecutable::forDrop(DropAction::combinePDF, {pdf, picture}), K::pictureTools);
        QCOMPARE(ChildExecutable::forDrop(DropAction::combinePDF, {pdf, named}), K::pictureTools);
        const QString pdfNamedAsPicture = dir.filePath(QStringLiteral("e.png"));
        QVERIFY(QFile::copy(pdf, pdfNamedAsPicture));
        QCOMPARE(ChildExecutable::forDrop(DropAction::combinePDF, {pdf, pdfNamedAsPicture}), K::pdf);
        QCOMPARE(ChildExecutable::forDrop(DropAction::combinePDF, {pdf, dir.filePath(QStringLiteral("gone.png"))}), K::pictureTools);
        QCOMPARE(ChildExecutable::forDrop(DropAction::pdfSplit, {picture}), K::pdf);
        QCOMPARE(ChildExecutable::forDrop(DropAction::zip, {picture}), K::archive);
        QCOMPARE(ChildExecutable::forDrop(DropAction::imageCompress, {picture}), std::nullopt);
    }

    // A picture's conversion that reads or writes HEIF goes to the picture tools' child, which holds the HEIF
    // codec; the rest stays in the light one. Files are told by their content (the file type box's brands),
    // never by their names.
    void heifGoesToThePictureTools_data()
    {
        QTest::addColumn<DropAction::Case>("action");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<ChildExecutable::Kind>("child");
        using A = DropAction;
        using K = ChildExecutable::Kind;
        const QStringList jpeg{QStringLiteral("a.jpg")}, heic{QStringLiteral("b.heic")};
        QTest::newRow("JPEG to PNG") << A::toPNG << jpeg << K::pictures;
        QTest::newRow("JPEG to HEIC") << A::toHEIC << jpeg << K::pictureTools;
        QTest::newRow("HEIC to PNG") << A::toPNG << heic << K::pictureTools;
        QTest::newRow("one HEIC among JPEGs") << A::toJPEG << QStringList{QStringLiteral("a.jpg"), QStringLiteral("b.heic")} << K::pictureTools;
        QTest::newRow("AVIF to WebP") << A::toWebP << QStringList{QStringLiteral("c.avif")} << K::pictureTools;
        QTest::newRow("HEIC under a JPEG's name") << A::toPNG << QStringList{QStringLiteral("d.jpg")} << K::pictureTools;
        QTest::newRow("JPEG under a HEIC's name") << A::toPNG << QStringList{QStringLiteral("e.heic")} << K::pictures;
        QTest::newRow("HEIC's brand past its box") << A::toPNG << QStringList{QStringLiteral("f.mp4")} << K::pictures;
        QTest::newRow("film") << A::toPNG << QStringList{QStringLiteral("g.mp4")} << K::pictures;
        QTest::newRow("gone") << A::toPNG << QStringList{QStringLiteral("gone.heic")} << K::pictures;
        QTest::newRow("HEIC without location") << A::withoutLocation << heic << K::pictureTools;
        QTest::newRow("HEIC zipped") << A::zip << heic << K::archive;
    }
    void heifGoesToThePictureTools()
    {
        QFETCH(DropAction::Case, action);
        QFETCH(QStringList, files);
        QFETCH(ChildExecutable::Kind, child);
        QTemporaryDir dir;
        const QByteArray jpeg("\xff\xd8\xff\xe0\0\x10JFIF\0", 11);
        const QByteArray heic("\0\0\0\x18" "ftypmif1" "\0\0\0\0" "mif1heic", 24);
        make(dir.filePath(QStringLiteral("a.jpg")), jpeg);
        make(dir.filePath(QStringLiteral("b.heic")), heic);
        make(dir.filePath(QStringLiteral("c.avif")), QByteArray("\0\0\0\x1c" "ftypavif" "\0\0\0\0" "avifmif1miaf", 28));
        make(dir.filePath(QStringLiteral("d.jpg")), heic);
        make(dir.filePath(QStringLiteral("e.heic")), jpeg);
        // A box of 16 bytes ends before the brand that follows it.
        make(dir.filePath(QStringLiteral("f.mp4")), QByteArray("\0\0\0\x10" "ftypisom" "\0\0\0\0" "heic", 20));
        make(dir.filePath(QStringLiteral("g.mp4")), QByteArray("\0\0\0\x18" "ftypisom" "\0\0\x02\0" "isomiso2", 24));
        QStringList paths;
        for (const QString &file : files)
            paths << dir.filePath(file);
        QCOMPARE(ChildExecutable::forDrop(action, paths), std::optional(child));
    }

    // Only work that draws text or PDF pages asks for a drawing application; turning pixels, zipping, the PDF
    // work of qpdf and films do not.
    void onlyDrawingWorkDraws_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("draws");
        for (const char *raw : {"toPNG", "toHEIC", "toAVIF", "withoutLocation", "zip", "combinePDF", "pdfSmaller", "toMOV", "toM4A"})
            QTest::newRow(raw) << QString::fromLatin1(raw) << false;
        for (const char *raw : {"imagesToPDF", "toPDF", "pagesToImages"})
            QTest::newRow(raw) << QString::fromLatin1(raw) << true;
    }
    void onlyDrawingWorkDraws()
    {
        QFETCH(QString, action);
        QFETCH(bool, draws);
        // The child that runs it serves its families alone.
        const std::optional<DropAction> parsed = DropAction::fromRaw(action);
        QVERIFY(parsed);
        const DropWork::Family *family = nullptr;
        for (const DropWork::Family *f : {&DropWorkers::pdfs(), &DropWorkers::archive(), &DropWorkers::pictures(), &DropWorkers::pictureTools(),
                                          &DropWorkers::media(), &DropWorkers::documents(), &DropWorkers::reading()})
            if (!family && f->runs(*parsed))
                family = f;
        QVERIFY(family);
        QCOMPARE(family->draws(*parsed), draws);
    }

    // Four files one by one: the share of the whole drop after each, and halfway through each.
    void eachReportsTheWholeDrop()
    {
        Fakes fakes;
        QTemporaryDir dir;
        QStringList files;
        for (const char *name : {"a.wav", "b.wav", "c.wav", "d.wav"})
            files << make(dir.filePath(QString::fromLatin1(name)));
        QList<double> heard;
        const DropWork::Performed done = DropWork::perform(DropAction::normalize, files, std::nullopt, [&](double f) { heard << f; });
        QCOMPARE(heard, QList<double>({0.125, 0.25, 0.25, 0.375, 0.5, 0.5, 0.625, 0.75, 0.75, 0.875, 1.0, 1.0}));
        QCOMPARE(names(done.outcome.saved), QStringList({"a (normalized).wav", "b (normalized).wav", "c (normalized).wav", "d (normalized).wav"}));
        QVERIFY(done.outcome.failed.isEmpty());
    }

    void mediaFirstThenThePack()
    {
        Fakes fakes;
        fakes.script.mediaFails = {"b.mov"};
        fakes.script.packFails = {"c.mov"};
        fakes.script.mediaFails.insert("c.mov");
        QTemporaryDir dir;
        const QStringList files{make(dir.filePath("a.mov")), make(dir.filePath("b.mov")), make(dir.filePath("c.mov"))};
        const DropWork::Performed done = DropWork::perform(DropAction::toMP4, files, dir.filePath("out"));
        QCOMPARE(names(done.outcome.saved), QStringList({"a.mp4", "b.mp4"}));
        QCOMPARE(done.outcome.failed, QStringList{files[2]});
        QCOMPARE(fakes.script.calls.size(), 5);
        QCOMPARE(fakes.script.calls[2].what, QStringLiteral("pack"));
        QCOMPARE(fakes.script.calls[2].arguments, FormatPack::arguments(QStringLiteral("mp4")));
        // The failed file leaves nothing behind.
        QCOMPARE(listing(dir.filePath("out")), QStringList({"a.mp4", "b.mp4"}));
    }

    // A film whose frames a conversion here cannot hold is refused before the media layer or the converter
    // sees it, with the reason, and leaves nothing behind; a film of 8K goes through, and so do the stream
    // copies that decode nothing.
    void filmsTooLargeAreRefused()
    {
        FailureReason::listen();
        Fakes fakes;
        fakes.script.frameSizes = {{"huge.flv", QSize(16000, 16000)}, {"8k.flv", QSize(7680, 4320)}};
        QTemporaryDir dir;
        const QString huge = make(dir.filePath("huge.flv")), eightK = make(dir.filePath("8k.flv"));
        for (const DropAction action : {DropAction::toMP4, DropAction::toMOV, DropAction::videoToGIF, DropAction::toWebM,
                                        DropAction::toAVI, DropAction::toWMV, DropAction::toMKV}) {
            fakes.script.calls.clear();
            const QString out = dir.filePath(QStringLiteral("out-") + action.rawValue());
            const DropWork::Performed done = DropWork::perform(action, {huge, eightK}, out);
            QVERIFY2(done.outcome.failed == QStringList{huge}, qPrintable(action.rawValue()));
            QCOMPARE(done.outcome.why, QStringLiteral("huge.flv is too large to convert here (frames of 16000 × 16000 pixels)"));
            QCOMPARE(done.outcome.saved.size(), 1);
            QVERIFY(QFileInfo(done.outcome.saved.first()).fileName().startsWith(QLatin1String("8k.")));
            for (const ScriptedBackEnds::Call &call : std::as_const(fakes.script.calls))
                QCOMPARE(call.source, QStringLiteral("8k.flv"));
            QCOMPARE(listing(out).size(), 1);
        }
        const DropWork::Performed copied = DropWork::perform(DropAction::removeAudio, {huge}, dir.filePath("copies"));
        QCOMPARE(copied.outcome.saved.size(), 1);
    }

    void filmFrameBudget_data()
    {
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<bool>("fits");
        QTest::newRow("full HD") << QSize(1920, 1080) << true;
        QTest::newRow("8K") << QSize(7680, 4320) << true;
        QTest::newRow("8192 square") << QSize(8192, 8192) << true;
        QTest::newRow("125 million pixels") << QSize(12500, 10000) << true;
        QTest::newRow("one row more") << QSize(12500, 10001) << false;
        QTest::newRow("16000 square") << QSize(16000, 16000) << false;
        QTest::newRow("a side past any int product") << QSize(2'000'000'000, 2'000'000'000) << false;
    }
    void filmFrameBudget()
    {
        QFETCH(QSize, frame);
        QTEST(Media::frameFits(frame), "fits");
    }

    // Files already in the target format are left alone: by type for some actions, by extension for others.
    void finishedFilesAreSkipped()
    {
        Fakes fakes;
        QTemporaryDir dir;
        const QString mp4 = make(dir.filePath("clip.mp4"), QByteArray("\0\0\0\x18" "ftypmp42", 12));
        const QString webm = make(dir.filePath("clip.webm"));
        const QString blob = make(dir.filePath("notes"), QByteArray(1, '\0'));
        DropWork::Performed done = DropWork::perform(DropAction::toMP4, {mp4}, std::nullopt);
        DropActionOutcome alone;
        alone.skipped = {mp4};
        QCOMPARE(done.outcome, alone);
        done = DropWork::perform(DropAction::toWebM, {webm, mp4}, std::nullopt);
        QCOMPARE(names(done.outcome.saved), QStringList({"clip 2.webm"})); // the dropped clip.webm keeps its name
        // A file of unknown type is worked on, never taken as done.
        done = DropWork::perform(DropAction::toMP4, {blob}, std::nullopt);
        QCOMPARE(names(done.outcome.saved), QStringList({"notes.mp4"}));
    }

    // The pack's problem stops the drop: what was made stays saved, the rest fails, with the pack's sentence.
    void packProblemStopsTheDrop()
    {
        Fakes fakes;
        fakes.script.packThrowsAt = QStringLiteral("b.mkv");
        QTemporaryDir dir;
        const QStringList files{make(dir.filePath("a.mkv")), make(dir.filePath("b.mkv")), make(dir.filePath("c.mkv"))};
        const DropWork::Performed done = DropWork::perform(DropAction::toWebM, files, std::nullopt);
        QCOMPARE(names(done.outcome.saved), QStringList{"a.webm"});
        QCOMPARE(done.outcome.failed, files.mid(1));
        QCOMPARE(done.problem, std::optional<QString>(FormatPack::note(FormatPack::Problem::offline)));
        QCOMPARE(listing(dir.path()), QStringList({"a.mkv", "a.webm", "b.mkv", "c.mkv"}));
        // A converter that cannot start ends the drop too, without a sentence of the pack's.
        fakes.script.packProblem.reset();
        const DropWork::Performed again = DropWork::perform(DropAction::toWebM, {files[1]}, std::nullopt);
        QCOMPARE(again.outcome.failed, QStringList{files[1]});
        QVERIFY(!again.problem);
    }

    // A word-processing document becomes a PDF through the office suite's own export, never by a reading of
    // its text laid out again here; other documents stay with their writer. Work that cannot tell how far it
    // is shows an estimate that rises while it runs and ends only when the work does.
    void officeDocumentsToPdf()
    {
        platform::FakeOfficeSuite suite;
        const platform::ScopedService<platform::OfficeSuite> guard(suite);
        std::mutex lock;
        QList<double> heard;
        const auto progress = [&](double fraction) {
            const std::lock_guard locked(lock);
            heard << fraction;
        };
        const auto heardCount = [&] {
            const std::lock_guard locked(lock);
            return heard.size();
        };
        // The suite answers only once the drop has shown progress twice meanwhile.
        suite.script = [&](const platform::FakeOfficeSuite::Call &call) {
            const qsizetype before = heardCount();
            if (!QTest::qWaitFor([&] { return heardCount() >= before + 2; }, 60000))
                qWarning() << "no estimate heard while the suite worked";
            return platform::FakeOfficeSuite::copySource(call);
        };
        QTemporaryDir dir;
        // The fake suite's export is a copy of its source: PDFs under the documents' names.
        const QByteArray pdf = "%PDF-1.7\n%%EOF\n";
        const QStringList letters{make(dir.filePath("letter.docx"), pdf), make(dir.filePath("old.doc"), pdf),
                                  make(dir.filePath("note.rtf"), pdf), make(dir.filePath("open.odt"), pdf)};
        const DropWork::Performed done = DropWork::perform(DropAction::toPDF, letters, dir.filePath("out"), progress);
        QCOMPARE(names(done.outcome.saved), QStringList({"letter.pdf", "old.pdf", "note.pdf", "open.pdf"}));
        // All in one run of the suite, which answers for each file as the drop comes to it.
        QCOMPARE(suite.batches, QList<QStringList>{letters});
        QCOMPARE(suite.calls.size(), 4);
        for (qsizetype i = 0; i < letters.size(); ++i) {
            QCOMPARE(suite.calls[i].source, letters[i]);
            QCOMPARE(suite.calls[i].filter, QStringLiteral("pdf"));
        }
        // Within each file's quarter of the drop: estimates that rise, and never reach the file's end.
        QVERIFY(std::is_sorted(heard.begin(), heard.end()));
        QCOMPARE(std::count_if(heard.begin(), heard.end(), [](double f) { return f > 0 && f * 4 == std::floor(f * 4); }), 4);
        QVERIFY(std::count_if(heard.begin(), heard.end(), [](double f) { return f * 4 != std::floor(f * 4); }) >= 8);
        QCOMPARE(heard.last(), 1.0);

        // Markdown is laid out here.
        suite.calls.clear();
        const QString notes = make(dir.filePath("notes.md"), "# Notes\n\nWords.\n");
        QCOMPARE(names(DropWork::perform(DropAction::toPDF, {notes}, dir.filePath("out")).outcome.saved), QStringList{"notes.pdf"});
        QVERIFY(suite.calls.isEmpty());
    }

    void resultsFolderThatCannotBeMade()
    {
        Fakes fakes;
        QTemporaryDir dir;
        const QString file = make(dir.filePath("a.wav"));
        const DropWork::Performed done = DropWork::perform(DropAction::toMono, {file}, file + QStringLiteral("/under a file"));
        QCOMPARE(done.outcome.failed, QStringList{file});
        QVERIFY(fakes.script.calls.isEmpty());
        // No files: nothing to do, but the folder is made.
        QVERIFY(DropWork::perform(DropAction::toMono, {}, dir.filePath("made")).outcome == DropActionOutcome());
        QVERIFY(QFileInfo(dir.filePath("made")).isDir());
    }

    void audioEditsKeepTheirFormat()
    {
        Fakes fakes;
        QTemporaryDir dir;
        const QStringList files{make(dir.filePath("a.flac"), QByteArray(64, 'x')), make(dir.filePath("b.mp3"))};
        QCOMPARE(names(DropWork::perform(DropAction::toMono, files, std::nullopt).outcome.saved),
                 QStringList({"a (mono).flac", "b (mono).m4a"}));
        QCOMPARE(names(DropWork::perform(DropAction::audioSmaller, {files[0]}, std::nullopt).outcome.saved),
                 QStringList({"a (smaller).m4a"}));
        // A "smaller" copy that is not smaller than its four-byte source is not kept.
        const DropWork::Performed larger = DropWork::perform(DropAction::audioSmaller, {files[1]}, std::nullopt);
        QCOMPARE(larger.outcome.failed, QStringList{files[1]});
        QVERIFY(!QFileInfo::exists(dir.filePath("b (smaller).m4a")));
    }

    void zipNames()
    {
        QTemporaryDir dir;
        const QString notes = make(dir.filePath("Notes.txt"));
        QCOMPARE(names(DropWork::perform(DropAction::zip, {notes}, std::nullopt).outcome.saved), QStringList{"Notes.txt.zip"});
        const QString other = make(dir.filePath("b/Other.txt"));
        QCOMPARE(names(DropWork::perform(DropAction::zip, {notes, other}, std::nullopt).outcome.saved), QStringList{"Archive.zip"});
        QCOMPARE(names(DropWork::perform(DropAction::zip, {notes, other}, std::nullopt).outcome.saved), QStringList{"Archive 2.zip"});
        QVERIFY(QFileInfo::exists(dir.filePath("Archive.zip")));
        QCOMPARE(DropWork::perform(DropAction::zip, {}, std::nullopt).outcome, DropActionOutcome());
    }

    // Names that look like options are only names; links are stored as links; folders keep their place.
    void zipContents()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("Trip");
        make(folder + "/-T --unzip-command=touch pwned");
        make(folder + "/.hidden");
        QVERIFY(QDir().mkpath(folder + "/empty"));
        const QString secret = make(dir.filePath("secret.txt"), "do not pack me");
        QVERIFY(QFile::link(secret, folder + "/link"));
        const QString one = dir.filePath("one.zip");
        make(one, "");
        QVERIFY(Archive::zip({folder}, one));
        QCOMPARE(archiveEntries(one), QStringList({"Trip/", "Trip/-T --unzip-command=touch pwned", "Trip/.hidden", "Trip/empty/",
                                                   "Trip/link -> " + secret}));
        QVERIFY(!QFileInfo::exists(QDir::current().filePath("pwned")));
        // From two folders: each at the top; the same name met twice is numbered.
        const QString a = make(dir.filePath("x/notes.txt")), b = make(dir.filePath("y/notes.txt"));
        const QString two = dir.filePath("two.zip");
        make(two, "");
        QVERIFY(Archive::zip({a, b}, two));
        QCOMPARE(archiveEntries(two), QStringList({"notes 2.txt", "notes.txt"}));
        QCOMPARE(listing(dir.path()).filter(QStringLiteral(".sb-")), QStringList());
        // Something that cannot be read fails the archive and leaves the claimed name as it was.
        const QString three = dir.filePath("three.zip");
        make(three, "");
        QVERIFY(!Archive::zip({dir.filePath("missing")}, three));
        QCOMPARE(QFileInfo(three).size(), 0);
    }

    // A child stopped in the middle: the converter is killed, the output being written and the file it was
    // written through go, the finished output stays, and it ends with 15. Data the user wrote at the output's
    // name meanwhile stays too.
    void stopRemovesOnlyTheUnfinished_data()
    {
        QTest::addColumn<bool>("userWrites");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("as it was claimed") << false << QStringList{"done.txt"};
        QTest::newRow("the user wrote into it") << true << QStringList{"done.txt", "work.txt"};
    }
    void stopRemovesOnlyTheUnfinished()
    {
        QFETCH(bool, userWrites);
        QTemporaryDir dir;
        QProcess child;
        child.start(QStringLiteral(ONDREL_STOPCHILD), {dir.path()});
        QVERIFY(child.waitForStarted());
        QTRY_VERIFY(child.canReadLine() || child.waitForReadyRead(100));
        const QByteArray ready = child.readLine().trimmed();
        QVERIFY2(ready.startsWith("ready "), ready.constData());
        const pid_t converter = pid_t(ready.mid(6).toLongLong());
        const QStringList before = listing(dir.path());
        QCOMPARE(before.size(), 3);
        QCOMPARE(before.mid(0, 2), QStringList({"done.txt", "work.txt"}));
        QVERIFY(before[2].startsWith(QStringLiteral("work.txt.sb-")));
        if (userWrites)
            make(dir.filePath("work.txt"), "my notes");
        ::kill(pid_t(child.processId()), SIGTERM);
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 15);
        QTEST(listing(dir.path()), "left");
        if (userWrites) {
            QFile notes(dir.filePath("work.txt"));
            QVERIFY(notes.open(QIODevice::ReadOnly));
            QCOMPARE(notes.readAll(), QByteArray("my notes"));
        }
        QTRY_VERIFY(!alive(converter));
    }

    // Work that cannot be stopped from inside and runs past its file's budget: the file is given up (what was
    // saved before stays saved), and the same process starts again on the files still to come, carrying on
    // the drop's progress and that something was saved.
    void aFileThatOverrunsIsGivenUp()
    {
        QProcess child;
        child.start(QStringLiteral(ONDREL_OVERRUNCHILD), QStringList());
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts),
                 (QStringList{"saved\tzero.jpg", "failed\tone", "again two three into /results", "carried 1 2 4"}));
    }
};

ONDREL_TEST(DropWorkTest)
#include "tst_dropwork.moc"
