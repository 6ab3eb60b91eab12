// The editor child's command line, its editors, its exit statuses and its report file; the parent's choice of
// note from a report and from the way the child ended.
#include "editors/editorchild.h"
#include "drop/childframe.h"
#include "drop/editorexecutable.h"
#include "editors/editortable.h"
#include "drop/reportfile.h"
#include "drop/windowed.h"
#include "editorfixtures.h"
#include "testrunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The editor child's own program, with the environment given; its exit status.
int runChild(const QStringList &arguments, const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(QStringLiteral(ONDREL_EDITOR_BINARY), arguments);
    if (!child.waitForFinished(60000))
        return -1;
    return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -2;
}

} // namespace

class EditorChildTest final : public QObject {
    Q_OBJECT
    editorfixtures::RealFilms m_films;

private slots:
    void arguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("into");   // "-": none
        QTest::addColumn<QString>("report"); // "-": none
        const QString none = QStringLiteral("-");
        QTest::newRow("full") << QStringList{"ondrel", "--window", "trim", "--report", "/r.txt", "--into", "/out", "--", "/a.mp4", "/b.mp4"}
                              << true << "trim" << QStringList{"/a.mp4", "/b.mp4"} << "/out" << "/r.txt";
        QTest::newRow("no files") << QStringList{"ondrel", "--window", "trim", "--report", "/r.txt", "--"} << true << "trim"
                                  << QStringList() << none << "/r.txt";
        // Paths are taken from the working folder, markers after "--" included: they are files.
        const QDir working = QDir::current();
        QTest::newRow("options after -- are files") << QStringList{"ondrel", "--window", "crop", "--", "--into", "/x", "--report", "/y"}
                                                    << true << "crop"
                                                    << QStringList{working.absoluteFilePath("--into"), "/x",
                                                                   working.absoluteFilePath("--report"), "/y"}
                                                    << none << none;
        QTest::newRow("--window after --") << QStringList{"ondrel", "--", "--window", "trim"} << false << "" << QStringList()
                                           << none << none;
        QTest::newRow("option whose value is --") << QStringList{"ondrel", "--window", "crop", "--into", "--", "/a"} << true
                                                  << "crop" << QStringList{"/a"} << none << none;
        QTest::newRow("first --window counts") << QStringList{"ondrel", "--window", "split", "--window", "speed", "--", "/a"}
                                               << true << "split" << QStringList{"/a"} << none << none;
        QTest::newRow("first option occurrence") << QStringList{"ondrel", "--into", "/one", "--window", "trim", "--into", "/two", "--", "/a"}
                                                 << true << "trim" << QStringList{"/a"} << "/one" << none;
        QTest::newRow("no --window") << QStringList{"ondrel", "--", "/a"} << false << "" << QStringList() << none << none;
        QTest::newRow("--window last") << QStringList{"ondrel", "--window"} << false << "" << QStringList() << none << none;
        QTest::newRow("unknown action") << QStringList{"ondrel", "--window", "Trim", "--", "/a"} << false << "" << QStringList()
                                        << none << none;
        QTest::newRow("no --") << QStringList{"ondrel", "--window", "trim", "/a"} << false << "" << QStringList() << none << none;
    }
    void arguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, valid);
        const std::optional<ChildFrame::Command> parsed = ChildFrame::parse(ChildFrame::editorMode, arguments);
        QCOMPARE(parsed.has_value(), valid);
        if (!valid)
            return;
        QFETCH(QString, action);
        QFETCH(QStringList, files);
        QFETCH(QString, into);
        QFETCH(QString, report);
        QCOMPARE(parsed->action.rawValue(), action);
        QCOMPARE(parsed->files, files);
        QCOMPARE(parsed->into.value_or(QStringLiteral("-")), into);
        QCOMPARE(parsed->report.value_or(QStringLiteral("-")), report);
    }

    void editors_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("allFiles");
        QTest::newRow("imageCompress") << "imageCompress" << "Compress" << QSize(540, 360) << true;
        QTest::newRow("videoSmaller") << "videoSmaller" << "Compress" << QSize(520, 330) << true;
        QTest::newRow("trim") << "trim" << "Trim" << QSize(760, 500) << false;
        QTest::newRow("split") << "split" << "Split" << QSize(780, 600) << false;
        QTest::newRow("speed") << "speed" << "Speed" << QSize(760, 540) << false;
        QTest::newRow("redact") << "redact" << "Redact" << QSize(900, 680) << false;
        QTest::newRow("crop") << "crop" << "Crop" << QSize(820, 680) << false;
        QTest::newRow("snapshot") << "snapshot" << "Snapshots" << QSize(780, 660) << false;
        QTest::newRow("videoRedact") << "videoRedact" << "Redact" << QSize(840, 720) << false;
    }
    void editors()
    {
        QFETCH(QString, action);
        QFETCH(QString, word);
        QFETCH(QSize, size);
        QFETCH(bool, allFiles);
        const std::optional<EditorChild::Editor> editor = EditorChild::editor(*DropAction::fromRaw(action));
        QVERIFY(editor);
        QCOMPARE(editor->titleWord, word);
        QCOMPARE(editor->size, size);
        QCOMPARE(editor->allFiles, allFiles);
    }

    // Every editor action the children open has its row, and its maker in the list of the editor child its
    // action's row names and in no other list; only editor actions have one. Markup is the one editor action
    // with no editor built (the child ends with 2 for it).
    void everyEditorActionHasItsMaker()
    {
        using K = EditorExecutable::Kind;
        const std::pair<K, std::span<const EditorTable::Maker>> lists[]{
            {K::films, EditorTable::films()}, {K::speed, EditorTable::speed()}, {K::pictures, EditorTable::pictures()}};
        for (const DropAction action : DropAction::allCases()) {
            const bool built = action.kind() == DropAction::Kind::editor && action != DropAction::markup;
            QVERIFY2(bool(EditorTable::row(action)) == built, qPrintable(action.rawValue()));
            const std::optional<K> child = EditorExecutable::forAction(action);
            QVERIFY2(child.has_value() == built, qPrintable(action.rawValue()));
            for (const auto &[kind, makers] : lists)
                QVERIFY2(bool(EditorTable::find(makers, action)) == (child == kind), qPrintable(action.rawValue()));
        }
    }

    // Only the editor actions have an editor; the sharing actions and Markup have none.
    void noEditor()
    {
        for (const DropAction action : {DropAction(DropAction::airDrop), DropAction(DropAction::mail),
                                        DropAction(DropAction::messages), DropAction(DropAction::markup),
                                        DropAction(DropAction::zip)})
            QVERIFY(!EditorChild::editor(action));
    }

    // The program's own statuses: 2 for bad arguments and editors without files or not built here.
    void exitStatuses()
    {
        QTemporaryDir dir;
        const QString report = dir.filePath(QStringLiteral("report.txt"));
        const auto freshReport = [&] {
            QFile file(report);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        };
        QProcessEnvironment offscreen = QProcessEnvironment::systemEnvironment();
        offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

        QCOMPARE(runChild({"--window"}, offscreen), 2);
        QCOMPARE(runChild({"--window", "nothing", "--", "/a"}, offscreen), 2);
        QCOMPARE(runChild({"--window", "trim", "--report", report}, offscreen), 2);
        freshReport();
        QCOMPARE(runChild({"--window", "trim", "--report", report, "--"}, offscreen), 2);
        QCOMPARE(readAll(report), QString());
        // An editor of the table that is not built here is handled as an action outside it.
        QCOMPARE(runChild({"--window", "zip", "--report", report, "--", "/a"}, offscreen), 2);

        // Sharing starts no editor (the ring hands the files over itself): the child refuses it as an action
        // none of its editors edits.
        freshReport();
        QCOMPARE(runChild({"--window", "mail", "--report", report, "--", "/a.png"}, offscreen), 2);
        QCOMPARE(readAll(report), QString());
    }

    // A start meant for another family's editor child goes to it before any window: the film editors' child
    // and the ring's executable given the speed or a picture editor hand over, and that child reports on the
    // missing file (the film editors' own child would end with 2 for an editor it does not hold).
    void startsReachTheirEditorChild_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("report");
        QTest::newRow("film child, speed") << ONDREL_EDITOR_BINARY << "speed" << "unavailable\n";
        QTest::newRow("film child, redact") << ONDREL_EDITOR_BINARY << "redact" << "failed\n";
        QTest::newRow("ring, speed") << ONDREL_BINARY << "speed" << "unavailable\n";
        QTest::newRow("ring, redact") << ONDREL_BINARY << "redact" << "failed\n";
    }
    void startsReachTheirEditorChild()
    {
        QFETCH(QString, program);
        QFETCH(QString, action);
        QTemporaryDir dir;
        const QString report = dir.filePath(QStringLiteral("report.txt"));
        QFile(report).open(QIODevice::WriteOnly);
        QProcess child;
        QProcessEnvironment offscreen = QProcessEnvironment::systemEnvironment();
        offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(offscreen);
        child.start(program, {"--window", action, "--report", report, "--", dir.filePath(QStringLiteral("missing"))});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitCode(), 1);
        QTEST(readAll(report), "report");
    }

    // Lines are appended one by one; a report path that names no file is never created, the line goes to
    // standard output instead.
    void writer()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("report.txt"));
        QFile made(path);
        QVERIFY(made.open(QIODevice::WriteOnly));
        made.close();
        const ReportWriter report(path);
        report.writing(dir.filePath(QStringLiteral("Clip (cropped).mov")));
        report.saved({dir.filePath(QStringLiteral("one\tfailed.mov")), dir.filePath(QStringLiteral("two\n.mov"))});
        const ChildReport read = ChildReport::read(readAll(path));
        QCOMPARE(read.writing, QStringList{dir.filePath(QStringLiteral("Clip (cropped).mov"))});
        QCOMPARE(read.outcome.saved, (QStringList{dir.filePath(QStringLiteral("one\tfailed.mov")), dir.filePath(QStringLiteral("two\n.mov"))}));
        QVERIFY(!read.failed);
        QVERIFY(!read.unavailable);

        const QString missing = dir.filePath(QStringLiteral("gone/report.txt"));
        ReportWriter(missing).say(QStringLiteral("failed"));
        QVERIFY(!QFile::exists(missing));

        // A report path that is a link is not followed, and a FIFO is neither waited on nor written to.
        const QString target = dir.filePath(QStringLiteral("elsewhere.txt"));
        QFile other(target);
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.close();
        const QString link = dir.filePath(QStringLiteral("link.txt"));
        QVERIFY(QFile::link(target, link));
        ReportWriter(link).say(QStringLiteral("failed"));
        QCOMPARE(QFileInfo(target).size(), 0);
        const QString fifo = dir.filePath(QStringLiteral("fifo.txt"));
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        ReportWriter(fifo).say(QStringLiteral("failed")); // returns: nothing reads the FIFO
    }

    void closing_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("dropped");
        QTest::addColumn<QString>("report");
        QTest::addColumn<bool>("died");
        QTest::addColumn<QString>("message"); // empty: no note
        QTest::addColumn<int>("showFiles");
        QTest::newRow("closed without saving") << "trim" << 1 << "" << false << "" << 0;
        QTest::newRow("two saved, count from the lines") << "split" << 1 << "saved\t/in/a (part 1).mov\nsaved\t/in/a (part 2).mov\n"
                                                         << false << "Saved 2 files next to the original" << 2;
        QTest::newRow("a name with failed in it") << "trim" << 1 << "saved\t/in/failed take (trimmed).mov\n" << false
                                                  << "Saved 1 file next to the original" << 1;
        QTest::newRow("failed") << "crop" << 1 << "failed\n" << false << "Couldn’t save that" << 0;
        QTest::newRow("unavailable, one file") << "airDrop" << 1 << "unavailable\n" << false << "AirDrop isn’t available for this file" << 0;
        QTest::newRow("unavailable, two files") << "mail" << 2 << "unavailable\n" << false << "Mail isn’t available for these files" << 0;
        QTest::newRow("share failed, one") << "mail" << 1 << "failed\n" << false << "Couldn’t send that with Mail" << 0;
        QTest::newRow("share failed, two") << "mail" << 2 << "failed\n" << false << "Couldn’t send those with Mail" << 0;
        QTest::newRow("died while editing") << "trim" << 1 << "" << true << "Couldn’t save that" << 0;
        QTest::newRow("died while writing") << "crop" << 1 << "writing\t/in/a (cropped).mov\n" << true << "Couldn’t save that" << 0;
        QTest::newRow("died after saving") << "crop" << 1 << "writing\t/in/a (cropped).mov\nsaved\t/in/a (cropped).mov\n" << true
                                           << "Saved 1 file next to the original" << 1;
        QTest::newRow("share died") << "mail" << 1 << "" << true << "Couldn’t send that with Mail" << 0;
    }
    void closing()
    {
        QFETCH(QString, action);
        QFETCH(int, dropped);
        QFETCH(QString, report);
        QFETCH(bool, died);
        QFETCH(QString, message);
        QFETCH(int, showFiles);
        QStringList files;
        for (int i = 0; i < dropped; ++i)
            files << QStringLiteral("/in/a%1.mov").arg(i);
        const Windowed::Closing result = Windowed::closing(*DropAction::fromRaw(action), files, std::nullopt,
                                                           ChildReport::read(report),
                                                           died ? Windowed::Ending::died : Windowed::Ending::exited);
        QCOMPARE(result.message.value_or(QString()), message);
        QCOMPARE(result.files.size(), showFiles);
    }
};

ONDREL_TEST(EditorChildTest)
#include "tst_editorchild.moc"
