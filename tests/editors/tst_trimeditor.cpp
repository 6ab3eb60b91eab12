// The trim editor on real films made here: the part kept and its clamping, Trim enabled only while the part
// leaves something out, a trim read back (its length and its sound), the copy of a sound file, Cancel, and a
// file with nothing to trim.
#include "backends/media/probe.h"
#include "../convert/mediafixtures.h"
#include "editorfixtures.h"
#include "editors/rangestrip.h"
#include "drop/reportfile.h"
#include "editors/trimeditor.h"
#include "testrunner.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

// clamped() checks the range rule alone; the other tests run an editor on a file in m_dir and read
// its result from the child's exit status and report. The child is declared first so that it
// outlives the editor.
class TrimEditorTest final : public QObject {
    Q_OBJECT
    editorfixtures::RealFilms m_films;

    // Shared by the tests of this object, with the trimmed copies written beside their sources, so
    // each test uses its own file names.
    QTemporaryDir m_dir;

    // The report file is created empty here, so a test can tell an editor that wrote nothing from
    // one that wrote a word.
    editorfixtures::Child child(const QString &name)
    {
        editorfixtures::Child c;
        c.report = m_dir.filePath(name + QStringLiteral(".report"));
        QFile(c.report).open(QIODevice::WriteOnly);
        return c;
    }
    // The child's services over the real export sessions.
    static EditorWindow::Services real(editorfixtures::Child &c)
    {
        EditorWindow::Services s = c.services();
        s.sessions = MediaExportSession::make;
        return s;
    }

private slots:
    // A range here is a start and an end, not a start and a length. The rows keep it inside the
    // film and at least a tenth of a second long, as far as the film allows.
    void clamped_data()
    {
        using Range = TrimEditor::Range;
        const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
        QTest::addColumn<Range>("asked");
        QTest::addColumn<double>("duration");
        QTest::addColumn<Range>("kept");
        QTest::newRow("inside") << Range(1, 2.5) << 10.0 << Range(1, 2.5);
        QTest::newRow("before the start") << Range(-1, 5) << 10.0 << Range(0, 5);
        // The end comes back from 12 to 10. That would leave 0.01 s, so the start moves back to
        // 9.9.
        QTest::newRow("past the end") << Range(9.99, 12) << 10.0 << Range(9.9, 10);
        // An empty part grows at its end, where there is room: 3 to 3 becomes 3 to 3.1.
        QTest::newRow("too short") << Range(3, 3) << 10.0 << Range(3, 3.1);
        // Edges that are not finite fall back to the ends of the film: NaN to 0 and infinity to
        // 10.
        QTest::newRow("not numbers") << Range(nan, inf) << 10.0 << Range(0, 10);
        // With a film of 0.05 s the least part of 0.1 cannot be had, so the whole film is kept and
        // the end stays within it.
        QTest::newRow("shorter than the least part") << Range(0, 1) << 0.05 << Range(0, 0.05);
        QTest::newRow("no movie") << Range(1, 2) << 0.0 << Range(0, 0);
    }
    void clamped()
    {
        QFETCH(TrimEditor::Range, asked);
        QFETCH(double, duration);
        QFETCH(TrimEditor::Range, kept);
        const TrimEditor::Range got = TrimEditor::clamped(asked, duration);
        // Sums such as 3 + 0.1 need not equal the written decimal, hence the small margin. A NaN
        // in the result fails too, since its comparison is false.
        QVERIFY2(std::abs(got.first - kept.first) < 1e-9 && std::abs(got.second - kept.second) < 1e-9,
                 qPrintable(QStringLiteral("%1–%2").arg(got.first).arg(got.second)));
    }

    // The part between two frames that are not key frames comes out exactly, with its sound.
    void trimsExactly()
    {
        const QString film = m_dir.filePath(QStringLiteral("clip.mp4"));
        // 10 frames a second for 4 s, with key frames on the whole seconds.
        QVERIFY(editorfixtures::film(film, 10, 4, 10));
        editorfixtures::Child c = child(QStringLiteral("trim"));
        TrimEditor editor(film, std::nullopt, real(c));
        QTRY_VERIFY_WITH_TIMEOUT(editor.isReady(), 10000);
        // A freshly opened film is kept whole, and the strip shows that same range.
        QCOMPARE(editor.kept().second, 4.0);
        QCOMPARE(editor.strip()->ranges(), QList<RangeStrip::Range>({{0, 4}}));
        // The whole film kept trims nothing: there is nothing to save until an edge moves, and again once
        // both edges are back at the ends.
        QVERIFY(!editor.trimButton()->isEnabled());
        editor.setKept({0, 3.9});
        QVERIFY(editor.trimButton()->isEnabled());
        // Both edges lie outside and are clamped to 0 and 4, which is the whole film again, so
        // Trim goes back to disabled.
        editor.setKept({-1, 9});
        QVERIFY(!editor.trimButton()->isEnabled());
        // Frames 13 and 28 lie between key frames, so a cut that moved to a key frame would give
        // the wrong length.
        editor.setKept({1.3, 2.8});
        QVERIFY(editor.trimButton()->isEnabled());
        editor.trimButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(c.exitStatus.has_value(), 30000);
        QCOMPARE(*c.exitStatus, 0);
        const QString copy = m_dir.filePath(QStringLiteral("clip (trimmed).mp4"));
        QCOMPARE(ChildReport::read(c.reportText()).outcome.saved, QStringList{copy});
        const std::optional<MediaProbe::Info> info = MediaProbe::probe(copy);
        QVERIFY(info && info->hasVideo() && info->hasAudio());
        // 2.8 - 1.3 = 1.5 s; the margin stays under one frame of 0.1 s.
        QVERIFY2(std::abs(info->duration - 1.5) < 0.08, qPrintable(QString::number(info->duration)));
    }

    // A sound file keeps its container; the copy holds the part asked for.
    void trimsASound()
    {
        const QString sound = m_dir.filePath(QStringLiteral("tone.m4a"));
        QVERIFY(fixtures::ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=3", "-c:a", "aac", sound}));
        editorfixtures::Child c = child(QStringLiteral("sound"));
        TrimEditor editor(sound, std::nullopt, real(c));
        QTRY_VERIFY_WITH_TIMEOUT(editor.isReady(), 10000);
        // Keeps 1.5 s from the middle of the 3 s tone, so both ends are cut.
        editor.setKept({0.5, 2});
        editor.trimButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(c.exitStatus.has_value(), 30000);
        QCOMPARE(*c.exitStatus, 0);
        const std::optional<MediaProbe::Info> info = MediaProbe::probe(m_dir.filePath(QStringLiteral("tone (trimmed).m4a")));
        // The copy must stay a pure sound file: a picture track in it would be an error.
        QVERIFY(info && info->hasAudio() && !info->hasVideo());
        QVERIFY2(std::abs(info->duration - 1.5) < 0.1, qPrintable(QString::number(info->duration)));
    }

    // Cancel is clicked at once, without waiting for the film to open. It ends with status 0 and
    // an empty report, while a file that cannot be trimmed ends with 1 and a word.
    void cancelEndsWithNothing()
    {
        const QString film = m_dir.filePath(QStringLiteral("short.mp4"));
        QVERIFY(editorfixtures::film(film, 10, 1, 10, false));
        editorfixtures::Child c = child(QStringLiteral("cancel"));
        TrimEditor editor(film, std::nullopt, real(c));
        editor.cancelButton()->click();
        // Compared without waiting: the exit status has to be set by the time the click returns.
        QCOMPARE(c.exitStatus, std::optional<int>(0));
        QCOMPARE(c.reportText(), QString());
    }

    // The name promises a film but the content is plain text. The editor then ends by itself, with
    // no button pressed, and Trim stays disabled.
    void nothingToTrimIsUnavailable()
    {
        const QString notes = m_dir.filePath(QStringLiteral("notes.mp4"));
        QFile file(notes);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a movie at all");
        // QFile buffers what is written, so the file is closed before the editor opens it;
        // otherwise the text might not be on disk yet.
        file.close();
        editorfixtures::Child c = child(QStringLiteral("notes"));
        TrimEditor editor(notes, std::nullopt, real(c));
        QTRY_VERIFY_WITH_TIMEOUT(c.exitStatus.has_value(), 10000);
        QCOMPARE(*c.exitStatus, 1);
        QCOMPARE(c.reportText(), QStringLiteral("unavailable\n"));
        QVERIFY(!editor.trimButton()->isEnabled());
    }
};

ONDREL_TEST(TrimEditorTest)
#include "tst_trimeditor.moc"
