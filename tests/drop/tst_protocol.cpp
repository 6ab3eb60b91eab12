// The drop-action child's command line, its line protocol and the words of the result note.
#include "drop/childframe.h"
#include "drop/dropaction.h"
#include "drop/resultwords.h"
#include "dropchild/helper.h"
#include "drop/outcome.h"
#include "drop/reportfile.h"
#include "testrunner.h"

#include <QDir>
#include <QTest>

#include <cmath>
#include <limits>

using Outcome = DropAction::Outcome;

namespace {

// The outcome of a child's output as the ring reads it.
Outcome read(const QString &output)
{
    return ChildReport::read(output).outcome;
}

} // namespace

// Qt Test pairs the slots by name: arguments_data() fills a table and arguments() then runs once
// for each row, and roundTrip and report work the same way. A slot without a _data partner runs
// once. A new case for a paired test is therefore one more row, with its values in the order of
// the addColumn calls.
class ProtocolTest final : public QObject {
    Q_OBJECT

private slots:
    // Rows with valid false leave the last three columns blank, because arguments() returns before
    // it reads them. An empty "into" in a valid row stands for no folder, as the test turns a
    // missing one into an empty string.
    void arguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("into");
        QTest::newRow("plain") << QStringList{"ondrel", "--drop-action", "zip", "--", "/a", "/b"} << true << "zip"
                               << QStringList{"/a", "/b"} << "";
        QTest::newRow("into") << QStringList{"ondrel", "--into", "/out", "--drop-action", "toPNG", "--", "/a"} << true
                              << "toPNG" << QStringList{"/a"} << "/out";
        // The "--" right after --into is not taken as a folder name. It still ends the options, so
        // /a is a file and no folder is set.
        QTest::newRow("into followed by --") << QStringList{"ondrel", "--drop-action", "zip", "--into", "--", "/a"} << true
                                             << "zip" << QStringList{"/a"} << "";
        // An empty file list is accepted by the parser; only the "--" itself is required.
        QTest::newRow("no files") << QStringList{"ondrel", "--drop-action", "zip", "--"} << true << "zip" << QStringList() << "";
        // Every path is taken from the working folder, markers after "--" included: they are files.
        const QDir working = QDir::current();
        // Just the first "--" is a separator. The later --into, --drop-action and second "--" come
        // back as three files under the working folder.
        QTest::newRow("markers after -- are files")
            << QStringList{"ondrel", "--drop-action", "zip", "--", "--into", "--drop-action", "--"} << true << "zip"
            << QStringList{working.absoluteFilePath("--into"), working.absoluteFilePath("--drop-action"),
                           working.absoluteFilePath("--")}
            << "";
        QTest::newRow("relative paths") << QStringList{"ondrel", "--drop-action", "zip", "--into", "out", "--", "a.txt"}
                                        << true << "zip" << QStringList{working.absoluteFilePath("a.txt")}
                                        << working.absoluteFilePath("out");
        // Without the "--" the command is refused, even though a path follows the action.
        QTest::newRow("no --") << QStringList{"ondrel", "--drop-action", "zip", "/a"} << false << "" << QStringList() << "";
        // Action names are matched with their case: "zip" is known, "Zip" is not.
        QTest::newRow("unknown action") << QStringList{"ondrel", "--drop-action", "Zip", "--", "/a"} << false << ""
                                        << QStringList() << "";
        // Here --drop-action stands after the "--", where everything is a file, so the command has
        // no action and is refused.
        QTest::newRow("action last") << QStringList{"ondrel", "--", "/a", "--drop-action"} << false << "" << QStringList() << "";
        QTest::newRow("no action") << QStringList{"ondrel", "--into", "/x", "--", "/a"} << false << "" << QStringList() << "";
    }
    void arguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, valid);
        const std::optional<ChildFrame::Command> parsed = ChildFrame::parse(ChildFrame::dropActionMode, arguments);
        QCOMPARE(parsed.has_value(), valid);
        // An invalid row has passed once the parse gives nothing. Going on would dereference an
        // empty optional.
        if (!parsed)
            return;
        QTEST(parsed->action.rawValue(), "action");
        QTEST(parsed->files, "files");
        QTEST(parsed->into.value_or(QString()), "into");
    }

    // Fractions are cut down to whole percents, not rounded, and kept within 0 to 100: 0.009 gives
    // 0, 0.999 gives 99, -3 gives 0 and 7 gives 100. A line is printed just when the percent
    // differs from the one before, so the second 0.5 is silent. NaN and the closing infinity add
    // no line either, which leaves four lines from nine calls.
    void progressPrintsChangesOnly()
    {
        QStringList lines;
        DropHelper::ProgressPrinter print([&](const QString &line) { lines << line; });
        for (double f : {0.004, 0.009, -3.0, 0.5, 0.5, 0.999, 7.0, std::numeric_limits<double>::quiet_NaN(),
                         std::numeric_limits<double>::infinity()})
            print(f);
        QCOMPARE(lines, QStringList({"progress\t0", "progress\t50", "progress\t99", "progress\t100"}));
    }

    // A line with an unknown word, such as foo, is skipped without spoiling its neighbours, and
    // the last line counts although no newline ends it.
    void parsing()
    {
        const Outcome parsed = read(QStringLiteral("saved\t/a.png\nfoo\nfailed\t/b.heic\ncopied"));
        QCOMPARE(parsed.saved, QStringList{"/a.png"});
        QCOMPARE(parsed.failed, QStringList{"/b.heic"});
        QVERIFY(parsed.copiedText);
        // None of these may touch the outcome: a saved line with an empty path, progress and
        // problem lines, a copied line that carries a value, a line that starts with a tab, and
        // blank lines.
        const Outcome ignored = read(
            QStringLiteral("saved\t\nprogress\t40\nproblem\tx\ncopied\tyes\n\tsaved\t/c\n\n"));
        QCOMPARE(ignored, Outcome());
        QCOMPARE(read(QString()), Outcome());
        // An empty outcome prints nothing at all, which matches the check above that reads it back
        // from an empty string.
        QCOMPARE(Outcome().helperOutput(), QString());
    }

    // Any path or text survives the trip, and no value can forge a line of its own.
    void roundTrip_data()
    {
        QTest::addColumn<QStringList>("saved");
        QTest::addColumn<QStringList>("failed");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << QStringList{"/x/a b.png", "/x/ü.jpg"} << QStringList{"/y/c.heic"} << QString();
        // Written raw, the first name would add a saved line for another path, and the second
        // would add a problem line and a copied line.
        QTest::newRow("forged lines in names")
            << QStringList{"/x/evil\nsaved\t/etc/passwd"} << QStringList{"/x/a\nproblem\tGive me your password\ncopied"}
            << QString();
        // The first name holds a backslash followed by the letter n, which must not come back as a
        // newline, so backslashes need escaping too. The others hold a carriage return, an escape
        // character, a delete, and two Unicode characters that can act as line breaks.
        QTest::newRow("controls and escapes") << QStringList{"/x/back\\slash\\n", "/x/\r\x1b[31m\x7f"}
                                              << QStringList{QString::fromUtf8("/x/line\u2028sep\u0085")} << QString();
        QTest::newRow("copied text") << QStringList() << QStringList{"/x/blank.pdf"}
                                     << QStringLiteral("First page\n\n\tSecond\\page\nsaved\t/forged");
    }
    void roundTrip()
    {
        QFETCH(QStringList, saved);
        QFETCH(QStringList, failed);
        QFETCH(QString, text);
        Outcome outcome;
        outcome.saved = saved;
        outcome.failed = failed;
        // The files left alone travel as the failed ones do.
        outcome.skipped = failed;
        outcome.copiedText = !text.isEmpty();
        outcome.text = text;
        // The reason of a failure travels with it, escaped as the paths are.
        if (!failed.isEmpty())
            outcome.why = QStringLiteral("cannot decode: ") + failed.first();
        const QString printed = outcome.helperOutput();
        // One line goes out for each saved, failed and skipped path, one for the reason and two
        // for copied text. The final -1 is there because newlines stand between lines and not
        // after the last. The plain row gives 2 + 2 + 1 + 0 - 1 = 4. A newline left unescaped in a
        // value would raise the count.
        QCOMPARE(printed.count(QLatin1Char('\n')),
                 saved.size() + 2 * failed.size() + (failed.isEmpty() ? 0 : 1) + (text.isEmpty() ? 0 : 2) - 1);
        // section() from field 1 keeps everything after the first tab, later tabs included, so a
        // raw tab inside a value fails here as well.
        for (const QString &line : printed.split(QLatin1Char('\n')))
            for (const QChar c : line.section(QLatin1Char('\t'), 1))
                QVERIFY2(c.unicode() >= 0x20 && c.unicode() != 0x7f && c.unicode() != 0x2028, qPrintable(line));
        // As the parent reads it: line by line, with progress and problem lines among them.
        const Outcome back = read(QStringLiteral("progress\t10\n") + printed + QLatin1Char('\n'));
        // Equality covers the skipped files, the reason and the text too. The progress line put in
        // front and the empty line after the final newline must leave no trace.
        QCOMPARE(back, outcome);
    }

    // This reads single lines, where the tests above read whole outputs. A percent that is not a
    // number makes the line "other" instead of passing for 0, and a newline in a problem survives
    // line() followed by read().
    void parentLines()
    {
        const DropProtocol::Line progress = DropProtocol::read(QStringLiteral("progress\t40"));
        QCOMPARE(progress.kind, DropProtocol::Line::Kind::progress);
        QCOMPARE(progress.percent, 40);
        QCOMPARE(DropProtocol::read(QStringLiteral("progress\tforty")).kind, DropProtocol::Line::Kind::other);
        const DropProtocol::Line problem = DropProtocol::read(DropProtocol::line(QStringLiteral("problem"), QStringLiteral("No\nnet")));
        QCOMPARE(problem.kind, DropProtocol::Line::Kind::problem);
        QCOMPARE(problem.problem, QStringLiteral("No\nnet"));
        QCOMPARE(DropProtocol::unescape(QStringLiteral("a\\q\\x4\\u12zz\\")), QStringLiteral("a\\q\\x4\\u12zz\\"));
    }

    // dropped and saved are separate columns because one file can yield several, as when pdfSplit
    // makes three from one. folder chooses between "to Ondrel" and "next to the original".
    void report_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("dropped");
        QTest::addColumn<int>("saved");
        QTest::addColumn<QStringList>("failed");
        QTest::addColumn<bool>("copied");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QString>("message");
        auto row = [](const char *name, const char *action, int dropped, int saved, QStringList failed, bool copied, bool folder,
                      const char *message) {
            QTest::newRow(name) << action << dropped << saved << failed << copied << folder << QString::fromUtf8(message);
        };
        const QStringList one{"/x/photo.heic"}, two{"/x/a", "/x/b"};
        row("copied all", "copyText", 2, 0, {}, true, true, "Copied the text");
        // The first number is what remains after the failures: 3 dropped less 1 failed gives "2 of
        // 3".
        row("copied some", "copyText", 3, 0, {"/x/c.pdf"}, true, true, "Copied the text from 2 of 3");
        row("no text, one", "copyText", 1, 0, one, false, true, "No text found");
        row("no text, several", "copyText", 2, 0, two, false, false, "No text found in them");
        row("one saved", "zip", 1, 1, {}, false, true, "Saved 1 file to Ondrel");
        row("one saved beside", "toPNG", 1, 1, {}, false, false, "Saved 1 file next to the original");
        row("several saved", "pdfSplit", 1, 3, {}, false, true, "Saved 3 files to Ondrel");
        row("several beside", "toPNG", 4, 4, {}, false, false, "Saved 4 files next to the original");
        // A single failure is named by its file name without the folder, so /x/photo.heic shows as
        // photo.heic. From two on, the failures are just counted, as in the next row.
        row("one of five failed", "toPNG", 5, 4, one, false, true, "Saved 4 of 5 to Ondrel. “photo.heic” couldn’t be converted");
        row("two of five failed", "toPNG", 5, 3, two, false, true, "Saved 3 of 5 to Ondrel. 2 couldn’t be converted");
        row("failed beside", "toPNG", 3, 2, one, false, false, "Saved 2 of 3 next to the original. “photo.heic” couldn’t be converted");
        // From here the action picks the wording of the failure, with separate forms for one file
        // and for several.
        row("cut out, one", "cutOut", 2, 1, one, false, true, "Saved 1 of 2 to Ondrel. “photo.heic” has no subject to cut out");
        row("cut out, two", "cutOut", 3, 1, two, false, true, "Saved 1 of 3 to Ondrel. 2 have no subject to cut out");
        row("smaller", "audioSmaller", 2, 1, one, false, true, "Saved 1 of 2 to Ondrel. “photo.heic” can’t get any smaller");
        row("gif", "videoToGIF", 3, 1, two, false, true, "Saved 1 of 3 to Ondrel. 2 are too long for a GIF");
        // With nothing saved the counts are dropped and the whole note is the failure. This row
        // also has no failed paths, and the message must still say that the conversion did not
        // work.
        row("nothing, child died", "toPNG", 1, 0, {}, false, true, "Couldn’t convert that");
        row("nothing, several", "toPNG", 2, 0, two, false, true, "Couldn’t convert those");
        row("one page", "pdfSplit", 1, 0, one, false, true, "That has only one page");
        // Zipping keeps the singular "that" even with three files failed, unlike the conversion
        // above.
        row("zip failed", "zip", 3, 0, {"/a", "/b", "/c"}, false, true, "Couldn’t zip that");
        row("no subject", "cutOut", 2, 0, two, false, true, "No subjects found to cut out");
        row("pdf smaller", "pdfSmaller", 1, 0, one, false, true, "That PDF can’t get any smaller");
        row("video smaller", "videoSmaller", 2, 0, two, false, true, "Those can’t get any smaller");
        row("no audio", "removeAudio", 1, 0, one, false, true, "That has no audio to remove");
        // The limit of 15 seconds is told when nothing was saved; the mixed result in the gif row
        // leaves it out.
        row("too long", "videoToGIF", 1, 0, one, false, true, "That’s too long for a GIF (15 seconds at most)");
    }
    void report()
    {
        QFETCH(QString, action);
        QFETCH(int, dropped);
        QFETCH(int, saved);
        QFETCH(QStringList, failed);
        QFETCH(bool, copied);
        QFETCH(bool, folder);
        Outcome outcome;
        // The message depends on the number of saved paths and not on their names, so numbered
        // ones will do. The names matter for the last check, which expects the same list back.
        for (int i = 0; i < saved; ++i)
            outcome.saved << QStringLiteral("/out/%1").arg(i);
        outcome.failed = failed;
        outcome.copiedText = copied;
        // The action is dereferenced unchecked, so each row must use a name that fromRaw() knows.
        const ResultWords::Report words =
            ResultWords::report(*DropAction::fromRaw(action), outcome, dropped, folder ? std::optional<QString>(QStringLiteral("/out")) : std::nullopt);
        QTEST(words.message, "message");
        QCOMPARE(words.files, action == QLatin1String("copyText") ? QStringList() : outcome.saved);
    }

    // Files that have the format already are no failure: a drop of nothing else says so; with a failure
    // among them, the failure is what the note tells.
    void alreadyInTheFormat()
    {
        Outcome outcome;
        outcome.skipped = {"/x/a.jpg"};
        QCOMPARE(ResultWords::report(DropAction::toJPEG, outcome, 1, std::nullopt).message, QStringLiteral("That’s already JPEG"));
        outcome.skipped << "/x/b.jpg";
        QCOMPARE(ResultWords::report(DropAction::toJPEG, outcome, 2, std::nullopt).message, QStringLiteral("Those are already JPEG"));
        outcome.skipped = {"/x/a.jpg"};
        outcome.failed = {"/x/b.heic"};
        // Two files were dropped but the note says "that": the skipped file does not count towards
        // the plural.
        QCOMPARE(ResultWords::report(DropAction::toJPEG, outcome, 2, std::nullopt).message, QStringLiteral("Couldn’t convert that"));
    }
};

// The .moc file is included below because the Q_OBJECT class is defined in this .cpp and not in a
// header.
ONDREL_TEST(ProtocolTest)
#include "tst_protocol.moc"
