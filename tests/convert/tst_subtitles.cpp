/*
 * Checks how subtitle times, files and text are read and written by the functions in Documents.
 * The time tests run over tables of rows, while the file tests write bytes into a temporary folder
 * and compare the cues read back from them. Reading turns SubRip or WebVTT into a list of cues
 * with start, end and text, and the writers turn such a list into SubRip, WebVTT or a plain
 * transcript. The last test joins both halves by writing out cues it has just read and reading
 * them again.
 */
#include "convert/documents.h"
#include "testrunner.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

using Documents::Cue;

// The table for seconds() has a column of this type, and QTest needs a metatype for whatever a
// column holds.
Q_DECLARE_METATYPE(std::optional<double>)

class SubtitlesTest final : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Returns the path of the new file, or an empty string when it can't be opened or takes fewer
    // bytes than given. The QFile closes as it leaves scope, so the bytes are on disk before a
    // test reads the path.
    QString file(const QString &name, const QByteArray &bytes)
    {
        QFile out(m_dir.filePath(name));
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            return {};
        return out.fileName();
    }

private Q_SLOTS:
    void seconds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<double>>("expected");
        QTest::newRow("srt") << "01:02:03,500" << std::optional(3723.5);
        QTest::newRow("vtt") << "01:02:03.500" << std::optional(3723.5);
        // Two fields are minutes and seconds: 2 × 60 + 3.5 = 123.5.
        QTest::newRow("no hours") << "02:03.5" << std::optional(123.5);
        QTest::newRow("padded") << " \t00:00:01,000\t " << std::optional(1.0);
        QTest::newRow("one field") << "12" << std::optional<double>();
        QTest::newRow("four fields") << "01:02:03:04" << std::optional<double>();
        // The empty field is dropped, not read as zero minutes: 01 and 02 remain, giving 1 × 60 +
        // 2 = 62 instead of 3602.
        QTest::newRow("empty fields skipped") << "01::02" << std::optional(62.0);
        QTest::newRow("not a number") << "aa:bb" << std::optional<double>();
        QTest::newRow("negative") << "-01:00" << std::optional<double>();
        QTest::newRow("negative field") << "00:-30" << std::optional<double>();
        QTest::newRow("infinite") << "inf:00" << std::optional<double>();
        QTest::newRow("not a number value") << "nan:00" << std::optional<double>();
        // 1e300 × 60 is still a finite double, so this row needs a limit on size, not just a test
        // for infinity.
        QTest::newRow("too large to write") << "1e300:00" << std::optional<double>();
    }
    void seconds()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<double>, expected);
        QCOMPARE(Documents::seconds(text), expected);
    }

    void stamp_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<bool>("comma");
        QTest::addColumn<QString>("expected");
        QTest::newRow("srt") << 61.5 << true << "00:01:01,500";
        QTest::newRow("vtt") << 61.5 << false << "00:01:01.500";
        QTest::newRow("an hour") << 3600.0 << true << "01:00:00,000";
        QTest::newRow("below half a millisecond") << 0.0004 << true << "00:00:00,000";
        // 2.5 ms becomes 3; rounding halves to even would give 2.
        QTest::newRow("half away from zero") << 0.0025 << true << "00:00:00,003";
        // Two digits are the least the hours take, not the most: 360000 / 3600 = 100.
        QTest::newRow("hundred hours") << 360000.0 << true << "100:00:00,000";
        // Values that have no time to show, here infinite, NaN or negative, come out as zero.
        QTest::newRow("not finite") << std::numeric_limits<double>::infinity() << true << "00:00:00,000";
        QTest::newRow("not a number") << std::nan("") << true << "00:00:00,000";
        QTest::newRow("negative") << -5.0 << false << "00:00:00.000";
    }
    void stamp()
    {
        QFETCH(double, seconds);
        QFETCH(bool, comma);
        QFETCH(QString, expected);
        QCOMPARE(Documents::stamp(seconds, comma), expected);
    }

    void readsSubRipWithEitherLineEnd()
    {
        // The second cue has a time line but no text, and is kept with an empty string.
        const QByteArray srt = "1\n00:00:01,000 --> 00:00:02,500\nHello\n<i>world</i>\n\n"
                               "2\n00:00:03,000 --> 00:00:04,000\n\n";
        const QList<Cue> expected{{1.0, 2.5, "Hello\n<i>world</i>"}, {3.0, 4.0, ""}};
        QCOMPARE(Documents::cues(file("unix.srt", srt)), expected);
        // The expected text still has bare line feeds, so the carriage returns must go inside a
        // cue as well as between cues. The replacement works on a copy because it changes the
        // array in place.
        QCOMPARE(Documents::cues(file("windows.srt", QByteArray(srt).replace("\n", "\r\n"))), expected);
    }

    void readsWebVttLeniently()
    {
        const QByteArray vtt = "WEBVTT\n\nNOTE a note\nspanning lines\n\nSTYLE\n::cue { color: red }\n\n"
                               "intro\n00:01.000 --> 00:02.000 position:10% align:start\nFirst\n\n"
                               "00:03.000 --> 00:04.000 --> 00:05.000\nTwo arrows\n\n"
                               "00:00:00:01.000 --> 00:02.000\nFour fields\n\n"
                               "junk --> 00:02.000\nBad start\n\n"
                               "00:05.000 --> 00:06.000\nLast";
        // Two cues survive: "First" without its identifier and settings, and "Last" although no
        // line end follows it. The blocks with two arrows, four time fields or an unreadable start
        // are dropped without ending the read.
        QCOMPARE(Documents::cues(file("lenient.vtt", vtt)), (QList<Cue>{{1, 2, "First"}, {5, 6, "Last"}}));
    }

    void unreadableFilesGiveNoCues()
    {
        QVERIFY(Documents::cues(m_dir.filePath("missing.srt")).isEmpty());
        // A lone 0xE9 is not valid UTF-8, and it empties the whole result although the time line
        // before it is well formed.
        QVERIFY(Documents::cues(file("latin1.srt", "1\n00:00:01,000 --> 00:00:02,000\ncaf\xe9\n")).isEmpty());
        QVERIFY(Documents::cues(file("nocue.vtt", "WEBVTT\n\nNOTE nothing\n")).isEmpty());
    }

    void writesSubRipWebVttAndTranscript()
    {
        const QList<Cue> cues{{61.5, 63, "<i>Hi</i>\nthere &amp; you"}, {3600, 3601.25, "Again"}};
        QCOMPARE(Documents::srt(cues), QStringLiteral("1\n00:01:01,500 --> 00:01:03,000\n<i>Hi</i>\nthere &amp; you\n\n"
                                                      "2\n01:00:00,000 --> 01:00:01,250\nAgain\n"));
        QCOMPARE(Documents::vtt(cues), QStringLiteral("WEBVTT\n\n00:01:01.500 --> 00:01:03.000\n<i>Hi</i>\nthere &amp; you\n\n"
                                                      "01:00:00.000 --> 01:00:01.250\nAgain\n"));
        // Only the transcript loses the tags and joins a cue's lines with a space; the entity
        // stays as written.
        QCOMPARE(Documents::transcript(cues), QStringLiteral("Hi there &amp; you\nAgain\n"));
    }

    void webVttToSubRipDropsIdentifiersAndSettings()
    {
        const QString vtt = "WEBVTT\n\nid-1\n00:00:01.000 --> 00:00:02.000 line:0\n<b>Bold</b>\n";
        QCOMPARE(Documents::srt(Documents::cuesOfText(vtt)), QStringLiteral("1\n00:00:01,000 --> 00:00:02,000\n<b>Bold</b>\n"));
        // And back: the same cues.
        const QList<Cue> cues = Documents::cuesOfText(vtt);
        QCOMPARE(Documents::cuesOfText(Documents::vtt(cues)), cues);
    }
};

ONDREL_TEST(SubtitlesTest)
#include "tst_subtitles.moc"
