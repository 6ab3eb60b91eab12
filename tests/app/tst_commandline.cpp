/*
 * Checks how arguments are read, first by calling CommandLine directly, then by running the built
 * executables. Each test slot is fed by the _data slot of the same name, whose rows give the
 * arguments and the expected results. The process tests compare exit codes and the beginnings of
 * output lines, so they also cover the path from the parsed arguments to what a user sees. The
 * first of them strips the display from the child's environment; the second gives each row a fresh
 * folder with a note and a short sound to work on.
 */
#include "app/commandline.h"

#include "testrunner.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {

// A tenth of a second of stereo silence as a 16-bit WAV at 44.1 kHz, written byte by byte; its path, or empty.
QString writeSilence(const QString &path)
{
    // A frame is one sample for each channel: 2 × 2 = 4 bytes, and a tenth of a second is 4410
    // frames.
    const quint32 rate = 44100, channels = 2, bytesPerFrame = channels * 2, frames = rate / 10;
    // 4410 × 4 = 17640 bytes of samples.
    const quint32 data = frames * bytesPerFrame;
    QByteArray wav;
    // WAV numbers are little-endian. The parameter is a copy, so it can be converted in place; the
    // assignment yields v itself, whose address is then read as raw bytes.
    const auto u32 = [&](quint32 v) { wav.append(reinterpret_cast<const char *>(&(v = qToLittleEndian(v))), 4); };
    const auto u16 = [&](quint16 v) { wav.append(reinterpret_cast<const char *>(&(v = qToLittleEndian(v))), 2); };
    wav += "RIFF";
    // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36, so 17676 here.
    u32(36 + data);
    wav += "WAVEfmt ";
    // Length of the format chunk's body: the six fields that follow, up to the bits per sample,
    // must add up to 16 bytes.
    u32(16);
    u16(1); // PCM
    u16(quint16(channels));
    u32(rate);
    // Bytes per second: 44100 × 4 = 176400.
    u32(rate * bytesPerFrame);
    u16(quint16(bytesPerFrame));
    u16(16);
    wav += "data";
    u32(data);
    // 16-bit samples are signed, so zero bytes are silence.
    wav.append(QByteArray(int(data), '\0'));
    QFile file(path);
    // A short write counts as a failure as well, so a truncated sound is not handed on as a good
    // one.
    return file.open(QIODevice::WriteOnly) && file.write(wav) == wav.size() ? path : QString();
}

} // namespace

class CommandLineTest final : public QObject {
    Q_OBJECT

private slots:
    void snapshotArguments_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<QString>("path");
        // The mark for none cannot be −1, since negative indexes are valid values here: the
        // "signed" row expects −2.
        QTest::addColumn<int>("expanding"); // −100: none
        QTest::addColumn<bool>("desktops");
        QTest::addColumn<int>("layout");    // −1 none, else WindowLayout
        const QString b = QStringLiteral("ondrel");
        QTest::newRow("path only") << QStringList{b, "--snapshot", "o.png"} << true << "o.png" << -100 << false << -1;
        QTest::newRow("last argument") << QStringList{b, "--snapshot"} << false << "" << -100 << false << -1;
        QTest::newRow("index and both words: column wins")
            << QStringList{b, "--snapshot", "o.png", "3", "arc", "column"} << true << "o.png" << 3 << false
            << int(WindowLayout::column);
        // A word that is no index does not spoil the snapshot; it is still chosen, just without an
        // index.
        QTest::newRow("not a number") << QStringList{b, "--snapshot", "o.png", "x3"} << true << "o.png" << -100 << false << -1;
        // QString::toInt skips surrounding spaces and would make this 3, so the parser has to be
        // stricter than a bare conversion.
        QTest::newRow("spaces are no number") << QStringList{b, "--snapshot", "o.png", " 3"} << true << "o.png" << -100
                                              << false << -1;
        QTest::newRow("signed") << QStringList{b, "--snapshot", "o.png", "-2"} << true << "o.png" << -2 << false << -1;
        // The words count even ahead of the option, while the index is looked for behind the path.
        QTest::newRow("words anywhere") << QStringList{b, "desktops", "arc", "--snapshot", "o.png"} << true << "o.png"
                                        << -100 << true << int(WindowLayout::arc);
        QTest::newRow("no prefix match") << QStringList{b, "--snapshots", "o.png"} << false << "" << -100 << false << -1;
        QTest::newRow("first occurrence") << QStringList{b, "--snapshot", "a.png", "--snapshot", "b.png"} << true
                                          << "a.png" << -100 << false << -1;
    }
    void snapshotArguments()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, chosen);
        QFETCH(QString, path);
        QFETCH(int, expanding);
        QFETCH(bool, desktops);
        QFETCH(int, layout);
        const auto a = CommandLine::snapshot(args);
        QCOMPARE(a.has_value(), chosen);
        // Without a snapshot there is nothing to read the other columns against, and a must not be
        // dereferenced.
        if (!a)
            return;
        QCOMPARE(a->path, path);
        // Turns the table's marks back into empty optionals: −100 here, any negative layout below.
        QCOMPARE(a->expanding, expanding == -100 ? std::nullopt : std::optional<int>(expanding));
        QCOMPARE(a->desktops, desktops);
        QCOMPARE(a->layout, layout < 0 ? std::nullopt : std::optional(WindowLayout(layout)));
    }

    void roleArguments_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<platform::ProcessRole>("role");
        const QString b = QStringLiteral("ondrel");
        QTest::newRow("none") << QStringList{b} << platform::ProcessRole::ring;
        QTest::newRow("windows") << QStringList{b, "--windows"} << platform::ProcessRole::windows;
        // --window is the beginning of --windows, so only a comparison of whole arguments keeps
        // the two roles apart.
        QTest::newRow("editor, not a prefix of windows") << QStringList{b, "--window", "x"} << platform::ProcessRole::editor;
        QTest::newRow("drop action") << QStringList{b, "--drop-action", "toJPEG", "--", "/a"}
                                     << platform::ProcessRole::dropAction;
        QTest::newRow("no prefix match") << QStringList{b, "--windowsx"} << platform::ProcessRole::ring;
    }
    void roleArguments()
    {
        QFETCH(QStringList, args);
        QFETCH(platform::ProcessRole, role);
        QCOMPARE(CommandLine::role(args), role);
    }

    // The executable itself: help and version need no display, a mistyped option starts nothing, and a start
    // without a display says so in one line instead of aborting.
    void startsWithoutADisplay_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");  // begins standard output
        QTest::addColumn<QString>("err");  // begins standard error
        // QProcess puts the program's name in front itself, so these lists hold only what follows
        // it, unlike the lists above.
        QTest::newRow("help") << QStringList{"--help"} << 0 << "Usage: ondrel" << "";
        QTest::newRow("version") << QStringList{"--version"} << 0 << "Ondrel " << "";
        // Status 2 stands for a call that is not understood, with the usage after the message;
        // status 1 for a start that lacks something it needs.
        QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << "" << "ondrel: unknown option --bogus\nUsage: ondrel";
        QTest::newRow("ring process") << QStringList{} << 1 << "" << "Ondrel needs an X display";
        QTest::newRow("windows copy") << QStringList{"--windows", "settings"} << 1 << "" << "Ondrel needs an X display";
        QTest::newRow("a tool") << QStringList{"--list-windows"} << 1 << "" << "Ondrel needs an X display";
        // A mode short of what it needs says which, and makes nothing.
        QTest::newRow("bare edit demo") << QStringList{"--edit-demo"} << 1 << ""
                                        << "ondrel: --edit-demo needs a take folder and an output film";
        // The child has no display here either, yet the message names the missing folder: values
        // are checked before the display.
        QTest::newRow("record demo without its folder") << QStringList{"--record-demo"} << 1 << ""
                                                        << "ondrel: --record-demo needs a folder for the takes";
        // A drop action of no name the catalogue knows: the drop child says how it is called.
        QTest::newRow("unknown drop action") << QStringList{"--drop-action", "toBogus", "--", "/a"} << 2 << ""
                                             << "usage: ondrel-drop --drop-action <action>";
    }
    void startsWithoutADisplay()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QProcess ondrel;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        // A platform chosen for the test run, such as offscreen, would be inherited and let the
        // child start without X.
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        ondrel.setProcessEnvironment(env);
        ondrel.start(QStringLiteral(ONDREL_BINARY), args);
        // False also when the program could not be started, not only after a minute has passed.
        QVERIFY(ondrel.waitForFinished(60000));
        const QString stdOut = QString::fromUtf8(ondrel.readAllStandardOutput());
        const QString stdErr = QString::fromUtf8(ondrel.readAllStandardError());
        // The exit code means something only after a normal exit, so a crash or abort has to be
        // ruled out first.
        QCOMPARE(ondrel.exitStatus(), QProcess::NormalExit);
        QCOMPARE(ondrel.exitCode(), status);
        // An empty column asks for nothing (a null output begins with no empty text).
        QVERIFY2(out.isEmpty() || stdOut.startsWith(out) || stdOut.contains(QLatin1Char('\n') + out), qPrintable(stdOut));
        QVERIFY2(err.isEmpty() || stdErr.startsWith(err), qPrintable(stdErr));
        // One newline in all: a stray warning beside the message fails the row. Status 2 is left
        // out because usage text takes several lines.
        if (status == 1)
            QCOMPARE(stdErr.count(QLatin1Char('\n')), 1);
        if (status == 0)
            QVERIFY(stdErr.isEmpty());
    }

    // Each executable takes the arguments of another role by becoming it: the ring's executable runs a drop
    // action and an editor's refusal, the drop child's prints the ring's usage. What comes out is the role's
    // own answer, whichever executable was started. A drop action reaches the child of its family (the light
    // one runs no sound and no document: their results come from the child it became).
    void handsOverToTheExecutableOfTheRole_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out"); // begins a line of standard output
        QTest::addColumn<QString>("made"); // the drop's output in "out", when it makes one
        const QString ring = QStringLiteral(ONDREL_BINARY), drop = QStringLiteral(ONDREL_DROP_BINARY);
        // The folder exists only once a row runs, so the list carries the placeholders @out, @file
        // and @sound, which the test replaces with real paths.
        const auto action = [](const char *name, const char *file) {
            return QStringList{"--drop-action", QString::fromLatin1(name), "--into", "@out", "--", QString::fromLatin1(file)};
        };
        // The expected names differ by action: zip adds its suffix to the full name, note.txt.zip,
        // while a conversion replaces the old one, as in note.html.
        QTest::newRow("a drop action") << ring << action("zip", "@file") << 0 << "saved\t" << "note.txt.zip";
        QTest::newRow("sound, from the ring's") << ring << action("toFLAC", "@sound") << 0 << "saved\t" << "tone.flac";
        QTest::newRow("sound, from the light child") << drop << action("toFLAC", "@sound") << 0 << "saved\t" << "tone.flac";
        QTest::newRow("a document, from the light child") << drop << action("toHTML", "@file") << 0 << "saved\t" << "note.html";
        // Both text columns are empty, so only the exit status is compared.
        QTest::newRow("an editor's bad arguments") << ring << QStringList{"--window", "nothing", "--", "@file"} << 2 << "" << "";
        QTest::newRow("the ring's usage") << drop << QStringList{"--help"} << 0 << "Usage: ondrel" << "";
        QTest::newRow("the ring's version") << QStringLiteral(ONDREL_EDITOR_BINARY) << QStringList{"--version"} << 0 << "Ondrel " << "";
    }
    void handsOverToTheExecutableOfTheRole()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, made);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile file(dir.filePath(QStringLiteral("note.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("a note\n") > 0);
        // Closing flushes the note to disk before the child opens it.
        file.close();
        args.replaceInStrings(QStringLiteral("@file"), file.fileName());
        // Evaluated for every row, so tone.wav is written even where no argument asks for it.
        // Should writing fail, the empty path takes the placeholder's place and the sound rows
        // fail.
        args.replaceInStrings(QStringLiteral("@sound"), writeSilence(dir.filePath(QStringLiteral("tone.wav"))));
        // The test does not create this folder; a drop action has to make it.
        args.replaceInStrings(QStringLiteral("@out"), dir.filePath(QStringLiteral("out")));
        QProcess child;
        child.start(program, args);
        // The time covers the handover as well as the role's own work.
        QVERIFY(child.waitForFinished(120000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), status);
        const QString stdOut = QString::fromUtf8(child.readAllStandardOutput());
        QVERIFY2(out.isEmpty() || stdOut.startsWith(out) || stdOut.contains(QLatin1Char('\n') + out), qPrintable(stdOut));
        // QFileInfo gives size 0 for a file that does not exist, so this one check catches both a
        // missing and an empty result.
        if (!made.isEmpty())
            QVERIFY2(QFileInfo(dir.filePath(QStringLiteral("out/") + made)).size() > 0, qPrintable(made));
    }
};

// A Q_OBJECT class defined in a .cpp file needs its generated moc code included after the class,
// as on the next line.
ONDREL_TEST(CommandLineTest)
#include "tst_commandline.moc"
