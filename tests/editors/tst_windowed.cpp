// The parent's side of the editor child: the child's command line, the report file made and removed (also
// when the ring quits first), a child that dies or outlives its limit reported as a failure with its
// unfinished output removed but what the user put there kept, and Markup's copy.
#include "editorfixtures.h"
#include "drop/childframe.h"
#include "drop/windowed.h"
#include "platform/paths.h"
#include "temphome.h"
#include "testrunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class WindowedTest final : public QObject {
    Q_OBJECT

    static Windowed::Services services(const QString &program, int limit = 3600)
    {
        Windowed::Services s;
        s.executable = [program](DropAction) { return program; };
        s.beep = [] {};
        s.limitSeconds = limit;
        return s;
    }

private slots:
    // Sharing starts no editor: Mail hands the files over from here, as "--attach <file>" each, and a note
    // says so only when the mail program is missing or did not start; a service this desktop lacks says it is
    // unavailable.
    void sharing_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("mailProgram"); // empty: none installed
        QTest::addColumn<bool>("starts");
        QTest::addColumn<QString>("note");        // empty: none
        QTest::newRow("mail") << "mail" << "/usr/bin/xdg-email" << true << "";
        QTest::newRow("no mail program") << "mail" << "" << true << "Mail isn’t available for these files";
        QTest::newRow("mail program failed") << "mail" << "/usr/bin/xdg-email" << false << "Couldn’t send those with Mail";
        QTest::newRow("a service not here") << "airDrop" << "/usr/bin/xdg-email" << true << "AirDrop isn’t available for these files";
    }
    void sharing()
    {
        QFETCH(QString, action);
        QFETCH(QString, mailProgram);
        QFETCH(bool, starts);
        QFETCH(QString, note);
        QStringList started;
        platform::MailStarter starter;
        starter.find = [&](const QString &) { return mailProgram; };
        starter.start = [&](const QString &program, const QStringList &arguments) {
            started << program << arguments;
            return starts;
        };
        int editors = 0;
        Windowed::Services s = services(QString());
        s.executable = [&](DropAction) {
            ++editors;
            return QStringLiteral("/nonexistent/editor");
        };
        s.composeMail = [&](const QStringList &files) { return platform::composeMail(files, starter); };
        editorfixtures::Notes notes;
        Windowed windowed(std::move(s), &notes.note());
        QSignalSpy finished(&windowed, &Windowed::finished);
        windowed.open(*DropAction::fromRaw(action),
                      {QUrl::fromLocalFile(QStringLiteral("/in/a b.png")), QUrl::fromLocalFile(QStringLiteral("/in/c;rm.pdf"))},
                      QStringLiteral("/out"), {10, 10});
        QCOMPARE(finished.size(), 1);
        QCOMPARE(editors, 0);
        QCOMPARE(windowed.running(), 0);
        if (action == u"mail" && !mailProgram.isEmpty())
            QCOMPARE(started, (QStringList{mailProgram, "--attach", "/in/a b.png", "--attach", "/in/c;rm.pdf"}));
        else
            QCOMPARE(started, QStringList());
        QCOMPARE(notes.shown.size(), note.isEmpty() ? 0 : 1);
        if (!note.isEmpty())
            QCOMPARE(notes.shown.first().first, note);
    }

    // The command line the ring writes is the one the children read back.
    void commandLine()
    {
        ChildFrame::Command command;
        command.action = DropAction::crop;
        command.files = QStringList{"/in/a b.mov", "/in/--into"};
        command.report = QStringLiteral("/run/r.txt");
        command.into = QStringLiteral("/out");
        const QStringList written = ChildFrame::arguments(ChildFrame::editorMode, command);
        QCOMPARE(written, (QStringList{"--window", "crop", "--report", "/run/r.txt", "--into", "/out", "--", "/in/a b.mov", "/in/--into"}));
        QVERIFY(ChildFrame::parse(ChildFrame::editorMode, QStringList{"ondrel-editor"} + written) == std::optional(command));
        ChildFrame::Command drop;
        drop.action = DropAction::trim;
        drop.files = QStringList{"/in/a b.mov"};
        QCOMPARE(ChildFrame::arguments(ChildFrame::dropActionMode, drop), (QStringList{"--drop-action", "trim", "--", "/in/a b.mov"}));
        QVERIFY(!ChildFrame::parse(ChildFrame::editorMode, QStringList{"ondrel"} + ChildFrame::arguments(ChildFrame::dropActionMode, drop)));
    }

    // A child that is killed in the middle of writing: "Couldn't save that", the output it claimed and the
    // file it was writing removed by its own notes, the report file gone; what the user put at the output's
    // name meanwhile (data written into it, a new file, a link) stays, and so does the link's target.
    void childThatDies_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("as it made it") << "" << QStringList{"clip.mov", "target.txt"};
        QTest::newRow("data written into it") << "write" << QStringList{"clip (cropped).mov", "clip.mov", "target.txt"};
        QTest::newRow("a new file put there") << "replace" << QStringList{"clip (cropped).mov", "clip.mov", "target.txt"};
        QTest::newRow("a link put there") << "link" << QStringList{"clip (cropped).mov", "clip.mov", "target.txt"};
    }
    void childThatDies()
    {
        QFETCH(QString, change);
        TempHome home;
        QTemporaryDir dir;
        for (const char *name : {"clip.mov", "target.txt"}) {
            QFile file(dir.filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("precious");
        }
        const QString output = dir.filePath(QStringLiteral("clip (cropped).mov"));
        qputenv("ONDREL_FAKE_EDITOR", "die");
        qputenv("ONDREL_FAKE_OUTPUT", output.toUtf8());
        qputenv("ONDREL_FAKE_CHANGE", change.toUtf8());
        editorfixtures::Notes notes;
        Windowed windowed(services(QStringLiteral(ONDREL_FAKEEDITOR)), &notes.note());
        QSignalSpy finished(&windowed, &Windowed::finished);
        windowed.open(DropAction::crop, {QUrl::fromLocalFile(dir.filePath(QStringLiteral("clip.mov")))}, std::nullopt, {10, 10});
        QVERIFY(finished.wait(20000));
        QCOMPARE(notes.shown.size(), 1);
        QCOMPARE(notes.shown.first().first, QStringLiteral("Couldn’t save that"));
        QTEST(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name), "left");
        QFile target(dir.filePath(QStringLiteral("target.txt")));
        QVERIFY(target.open(QIODevice::ReadOnly));
        QCOMPARE(target.readAll(), QByteArray("precious"));
        QCOMPARE(QDir(platform::paths::privateTemp()).entryList({"ondrel-window-*"}, QDir::Files), QStringList());
        qunsetenv("ONDREL_FAKE_CHANGE");
    }

    // The ring quits while an editor runs: the editor's report file goes with it.
    void reportGoesWhenTheRingQuits()
    {
        TempHome home;
        qputenv("ONDREL_FAKE_EDITOR", "hang");
        editorfixtures::Notes notes;
        {
            Windowed windowed(services(QStringLiteral(ONDREL_FAKEEDITOR)), &notes.note());
            QSignalSpy started(&windowed, &Windowed::started);
            windowed.open(DropAction::trim, {QUrl::fromLocalFile(QStringLiteral("/in/clip.mov"))}, std::nullopt, {10, 10});
            QVERIFY(started.wait(20000));
            QCOMPARE(QDir(platform::paths::privateTemp()).entryList({"ondrel-window-*"}, QDir::Files).size(), 1);
        }
        QCOMPARE(QDir(platform::paths::privateTemp()).entryList({"ondrel-window-*"}, QDir::Files), QStringList());
    }

    // A child still there when the parent's limit runs out is killed and reported.
    void childThatHangs()
    {
        qputenv("ONDREL_FAKE_EDITOR", "hang");
        editorfixtures::Notes notes;
        Windowed windowed(services(QStringLiteral(ONDREL_FAKEEDITOR), 1), &notes.note());
        QSignalSpy finished(&windowed, &Windowed::finished);
        windowed.open(DropAction::trim, {QUrl::fromLocalFile(QStringLiteral("/in/clip.mov"))}, std::nullopt, {10, 10});
        QVERIFY(finished.wait(20000));
        QCOMPARE(notes.shown.size(), 1);
        QCOMPARE(notes.shown.first().first, QStringLiteral("Couldn’t save that"));
    }

    void childThatSaves()
    {
        QTemporaryDir dir;
        const QString output = dir.filePath(QStringLiteral("clip (trimmed).mov"));
        qputenv("ONDREL_FAKE_EDITOR", "save");
        qputenv("ONDREL_FAKE_OUTPUT", output.toUtf8());
        editorfixtures::Notes notes;
        Windowed windowed(services(QStringLiteral(ONDREL_FAKEEDITOR)), &notes.note());
        QSignalSpy finished(&windowed, &Windowed::finished);
        windowed.open(DropAction::trim, {QUrl::fromLocalFile(dir.filePath(QStringLiteral("clip.mov")))}, std::nullopt, {10, 10});
        QVERIFY(finished.wait(20000));
        QCOMPARE(notes.shown.size(), 1);
        QCOMPARE(notes.shown.first().first, QStringLiteral("Saved 1 file next to the original"));
        QCOMPARE(notes.shown.first().second, QStringList{output});
    }

    void childThatCannotStart()
    {
        int beeps = 0;
        Windowed::Services s = services(QStringLiteral("/nonexistent/ondrel"));
        s.beep = [&] { ++beeps; };
        editorfixtures::Notes notes;
        Windowed windowed(std::move(s), &notes.note());
        windowed.open(DropAction::trim, {QUrl::fromLocalFile(QStringLiteral("/in/clip.mov"))}, std::nullopt, {10, 10});
        QTRY_COMPARE(beeps, 1);
        QVERIFY(notes.shown.isEmpty());
        QCOMPARE(QDir(platform::paths::privateTemp()).entryList({"ondrel-window-*"}, QDir::Files), QStringList());
    }

    // Markup copies the file under the next free "(markup)" name and opens the copy; a copy that nothing
    // opened is removed again.
    void markUp()
    {
        QTemporaryDir dir;
        const QString scan = dir.filePath(QStringLiteral("scan.pdf"));
        QFile file(scan);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4 scan");
        file.close();
        QFile taken(dir.filePath(QStringLiteral("scan (markup).pdf")));
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.close();

        QList<QUrl> opened;
        bool opens = true;
        Windowed::Services s = services(QStringLiteral(ONDREL_FAKEEDITOR));
        s.open = [&](const QUrl &url) {
            opened << url;
            return opens;
        };
        editorfixtures::Notes notes;
        Windowed windowed(std::move(s), &notes.note());
        windowed.markUp(QUrl::fromLocalFile(scan), std::nullopt, {0, 0});
        const QString copy = dir.filePath(QStringLiteral("scan (markup) 2.pdf"));
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(copy)});
        QCOMPARE(notes.shown.last().first, QStringLiteral("Opened a copy to mark up"));
        QFile made(copy);
        QVERIFY(made.open(QIODevice::ReadOnly));
        QCOMPARE(made.readAll(), QByteArray("%PDF-1.4 scan"));

        opens = false;
        windowed.markUp(QUrl::fromLocalFile(scan), std::nullopt, {0, 0});
        QCOMPARE(notes.shown.last().first, QStringLiteral("Couldn’t open a copy to mark up"));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("scan (markup) 3.pdf"))));
    }
};

ONDREL_TEST(WindowedTest)
#include "tst_windowed.moc"
