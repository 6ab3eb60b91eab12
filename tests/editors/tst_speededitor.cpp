// The speed editor: its labels and names, the steps of the sound's time stretch, a turned film and a sound
// saved at new speeds and read back.
#include "backends/media/probe.h"
#include "backends/media/tempo.h"
#include "../convert/mediafixtures.h"
#include "editorfixtures.h"
#include "drop/reportfile.h"
#include "editors/speededitor.h"
#include "editors/videoplayer.h"
#include "editors/videostage.h"
#include "testrunner.h"

#include <QAbstractButton>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <vector>

using namespace editorfixtures;

// Saves films and sounds at new speeds with real exports and probes the copies for length, streams
// and rotation. Labels and the splitting of a tempo into steps are checked first, with no editor
// open. The saving tests then make a source with ffmpeg, pick a speed by its button, click Save
// and wait for the Child to receive an exit status before opening the copy. The expected length is
// always the source's length divided by the speed.
class SpeedEditorTest final : public QObject {
    Q_OBJECT
    editorfixtures::RealFilms m_films;

    QTemporaryDir m_dir;

    // The empty report is made before the editor starts. A name used twice would wipe the earlier
    // report, as opening for writing truncates.
    Child child(const QString &name)
    {
        Child c;
        c.report = m_dir.filePath(name + QStringLiteral(".report"));
        QFile(c.report).open(QIODevice::WriteOnly);
        return c;
    }
    // Puts the real export session into the child's services, since these tests read the written
    // file back. The child is taken by reference because the test later reads the exit status from
    // that same object.
    static EditorWindow::Services real(Child &c)
    {
        EditorWindow::Services s = c.services();
        s.sessions = MediaExportSession::make;
        return s;
    }

private slots:
    void labels_data()
    {
        QTest::addColumn<float>("factor");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("suffix");
        // The label carries the multiplication sign, while the suffix has a plain x because it
        // becomes part of a file name, as in "clip (2x speed).mp4". Zeros at the end are dropped,
        // so 2.0 reads as 2.
        QTest::newRow("quarter") << 0.25f << QStringLiteral("0.25×") << QStringLiteral("0.25x speed");
        QTest::newRow("half") << 0.5f << QStringLiteral("0.5×") << QStringLiteral("0.5x speed");
        QTest::newRow("one and a half") << 1.5f << QStringLiteral("1.5×") << QStringLiteral("1.5x speed");
        QTest::newRow("double") << 2.f << QStringLiteral("2×") << QStringLiteral("2x speed");
        QTest::newRow("four times") << 4.f << QStringLiteral("4×") << QStringLiteral("4x speed");
    }
    void labels()
    {
        QFETCH(float, factor);
        QFETCH(QString, label);
        QFETCH(QString, suffix);
        QCOMPARE(SpeedEditor::label(factor), label);
        QCOMPARE(SpeedEditor::suffix(factor), suffix);
    }

    void tempoSteps()
    {
        // A large change is split into factors that multiply to the whole: 0.5 × 0.5 is 0.25 and 2
        // × 2 is 4, while 1.5 fits in one step.
        QCOMPARE(Tempo::steps(0.25), (std::vector<double>{0.5, 0.5}));
        QCOMPARE(Tempo::steps(4), (std::vector<double>{2, 2}));
        QCOMPARE(Tempo::steps(1.5), std::vector<double>{1.5});
        // Only the number of steps and their product are fixed for 0.3, not how it is divided. The
        // count is checked first, so the indexing below stays in range.
        QCOMPARE(Tempo::steps(0.3).size(), size_t(2));
        QVERIFY(std::abs(Tempo::steps(0.3)[0] * Tempo::steps(0.3)[1] - 0.3) < 1e-9);
        // A tempo that is not a number, or is negative, gives no steps at all.
        QVERIFY(Tempo::steps(std::nan("")).empty());
        QVERIFY(Tempo::steps(-2).empty());
    }

    // A turned phone film at the 2× picked on opening: half as long, still turned, with its sound; then at a
    // quarter speed, four times as long.
    void savesAFilmFasterAndSlower()
    {
        const QString made = m_dir.filePath(QStringLiteral("made.mp4"));
        QVERIFY(editorfixtures::film(made, 10, 2, 10));
        const QString film = m_dir.filePath(QStringLiteral("clip.mp4"));
        // The streams are copied without encoding, so the turn exists only as a tag on the video
        // stream and the pictures themselves stay as they were.
        QVERIFY(fixtures::ffmpeg({"-i", made, "-c", "copy", "-metadata:s:v", "rotate=90", film}));
        {
            Child c = child(QStringLiteral("double"));
            SpeedEditor editor(film, std::nullopt, real(c));
            // Nothing to save until the film is open.
            QVERIFY(editor.isFilmReady() || !editor.saveButton()->isEnabled());
            QCOMPARE(editor.speed(), 2.f);
            // Choices are numbered from the slowest: 0 is 0.25×, 1 is 0.5× and 3 is 2×.
            QVERIFY(editor.choice(3)->isChecked());
            // The preview must play at the chosen speed too, not just the saved copy.
            QTRY_COMPARE_WITH_TIMEOUT(editor.stage()->player().rate(), 2.0, 10000);
            editor.saveButton()->click();
            QTRY_VERIFY_WITH_TIMEOUT(c.exitStatus.has_value(), 30000);
            QCOMPARE(*c.exitStatus, 0);
            const QString copy = m_dir.filePath(QStringLiteral("clip (2x speed).mp4"));
            QCOMPARE(ChildReport::read(c.reportText()).outcome.saved, QStringList{copy});
            const std::optional<MediaProbe::Info> info = MediaProbe::probe(copy);
            QVERIFY(info && info->hasVideo() && info->hasAudio());
            // The copy is compared with what the probe reads from the source, not with a fixed
            // angle. The check against zero matters: had the tag not taken, two unturned films
            // would agree and prove nothing.
            const int turned = MediaProbe::probe(film)->videos.first().rotation;
            QVERIFY(turned != 0);
            QCOMPARE(info->videos.first().rotation, turned);
            // Two seconds at 2× last 2 / 2 = 1 second.
            QVERIFY2(std::abs(info->duration - 1) < 0.1, qPrintable(QString::number(info->duration)));
        }
        Child c = child(QStringLiteral("quarter"));
        SpeedEditor editor(film, std::nullopt, real(c));
        // Save stays disabled until the film is open, and a click on a disabled button does
        // nothing.
        QTRY_VERIFY_WITH_TIMEOUT(editor.isFilmReady(), 20000);
        editor.choice(0)->click();
        QCOMPARE(editor.speed(), 0.25f);
        editor.saveButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(c.exitStatus.has_value(), 60000);
        QCOMPARE(*c.exitStatus, 0);
        const std::optional<MediaProbe::Info> info = MediaProbe::probe(m_dir.filePath(QStringLiteral("clip (0.25x speed).mp4")));
        QVERIFY(info && info->hasVideo() && info->hasAudio());
        // Two seconds at a quarter speed last 2 / 0.25 = 8 seconds, hence also the longer wait
        // above.
        QVERIFY2(std::abs(info->duration - 8) < 0.2, qPrintable(QString::number(info->duration)));
    }

    // A sound stays a sound of its own kind, stretched in time.
    void savesASoundSlower()
    {
        const QString sound = m_dir.filePath(QStringLiteral("tone.m4a"));
        QVERIFY(fixtures::ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=2", "-c:a", "aac", sound}));
        Child c = child(QStringLiteral("sound"));
        SpeedEditor editor(sound, std::nullopt, real(c));
        QTRY_VERIFY_WITH_TIMEOUT(editor.isFilmReady(), 20000);
        // Choice 1 is 0.5×, which the copy's name below confirms.
        editor.choice(1)->click();
        editor.saveButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(c.exitStatus.has_value(), 30000);
        QCOMPARE(*c.exitStatus, 0);
        const std::optional<MediaProbe::Info> info = MediaProbe::probe(m_dir.filePath(QStringLiteral("tone (0.5x speed).m4a")));
        // The copy keeps the m4a extension and must not gain a video stream on the way.
        QVERIFY(info && info->hasAudio() && !info->hasVideo());
        // Two seconds at half speed last 2 / 0.5 = 4 seconds, with a little room for the encoder's
        // padding.
        QVERIFY2(std::abs(info->duration - 4) < 0.15, qPrintable(QString::number(info->duration)));
    }
};

ONDREL_TEST(SpeedEditorTest)
#include "tst_speededitor.moc"
