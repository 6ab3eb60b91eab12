// The split editor: where a split may go, the parts and labels, a real film split into clips read back, a
// sound split into sound clips, and saves that fail or are cancelled half-way leaving no clip behind.
#include "backends/media/probe.h"
#include "../convert/mediafixtures.h"
#include "editorfixtures.h"
#include "drop/reportfile.h"
#include "editors/spliteditor.h"
#include "editors/splittimeline.h"
#include "editors/transport.h"
#include "editors/videoplayer.h"
#include "editors/videostage.h"
#include "testrunner.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

using namespace editorfixtures;

// The editor tests share one pattern: a film or sound is made in m_dir, a Child is set up, and the
// editor is driven through its strip's signals and its buttons. Saving ends by setting the child's
// exit status, and the report then says what was saved. The Child is declared before the editor,
// so it outlives the editor that reports to it.
class SplitEditorTest final : public QObject {
    Q_OBJECT
    editorfixtures::RealFilms m_films;

    // One folder serves the whole test object, and clips land beside their source. Each test
    // therefore needs source and report names of its own, or it would meet another test's clips.
    QTemporaryDir m_dir;

    // Gives a Child whose report file already exists and is empty. Opening for writing creates the
    // file, and the temporary QFile closes it again at the end of the statement.
    Child child(const QString &name)
    {
        Child c;
        c.report = m_dir.filePath(name + QStringLiteral(".report"));
        QFile(c.report).open(QIODevice::WriteOnly);
        return c;
    }
    // Keeps the child's services but swaps the scripted export sessions for real ones, for the
    // tests that read the saved clips back.
    static EditorWindow::Services real(Child &c)
    {
        EditorWindow::Services s = c.services();
        s.sessions = MediaExportSession::make;
        return s;
    }
    // An unreadable file gives -1, which is further from the expected lengths than the tolerance
    // allows, so the check fails and prints -1.
    static double length(const QString &path)
    {
        const std::optional<MediaProbe::Info> info = MediaProbe::probe(path);
        return info ? info->duration : -1;
    }
    // Shows the frame at `seconds` and waits until the player is there.
    static bool showAt(SplitEditor &editor, double seconds)
    {
        // The seek is sent after the editor is ready. qWaitFor runs the event loop meanwhile, so
        // opening can make progress.
        if (!QTest::qWaitFor([&] { return editor.isReady(); }, 20000))
            return false;
        emit editor.timeline()->seekRequested(seconds);
        // The films used with this helper have 10 frames a second. A margin of 0.06 s accepts the
        // frame asked for and rejects its neighbours, which are 0.1 s away.
        return QTest::qWaitFor([&] { return std::abs(editor.stage()->player().currentTime() - seconds) < 0.06; }, 10000);
    }

private slots:
    // The rows assume a length of 12 s, which added() passes in. A split must lie more than a
    // tenth of a second from the start, the end and the other splits.
    void added_data()
    {
        using List = QList<double>;
        QTest::addColumn<List>("splits");
        QTest::addColumn<double>("at");
        QTest::addColumn<List>("after"); // empty: refused
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("first") << List{} << 5.0 << List{5};
        QTest::newRow("kept in order") << List{8} << 3.0 << List{3, 8};
        QTest::newRow("near the start") << List{} << 0.05 << List{};
        // The limit itself is refused: at 0.1 the first clip would be exactly a tenth long, and
        // the gap has to be larger.
        QTest::newRow("exactly a tenth in") << List{} << 0.1 << List{};
        QTest::newRow("near the end") << List{} << 11.95 << List{};
        QTest::newRow("near another") << List{5} << 5.05 << List{};
        // Sits just above the limit on purpose. In doubles 5.1 - 5 comes out slightly under 0.1,
        // so a plain 5.1 would test rounding instead of the rule.
        QTest::newRow("a tenth from another") << List{5} << 5.1000001 << List{5, 5.1000001};
        // Comparisons with NaN are false, so a check written as "too close" would let it through;
        // it has to be refused as well.
        QTest::newRow("not a number") << List{} << nan << List{};
    }
    void added()
    {
        QFETCH(QList<double>, splits);
        QFETCH(double, at);
        QFETCH(QList<double>, after);
        // A refusal has no value and becomes the empty list. That cannot be mistaken for success,
        // because an accepted split leaves at least itself in the list.
        QCOMPARE(SplitEditor::added(splits, at, 12).value_or(QList<double>{}), after);
    }

    void partsAndLabels()
    {
        // Splits may come unsorted, and each part is a start and a length: 2 and 7 in 10 s give 0
        // for 2 s, 2 for 5 s and 7 for 3 s.
        QCOMPARE(SplitEditor::parts(10, {7, 2}), (QList<TimeRange>{{0, 2}, {2, 5}, {7, 3}}));
        QCOMPARE(SplitEditor::parts(10, {}), (QList<TimeRange>{{0, 10}}));
        // Each thumbnail is taken from the middle of its share of the film: 12 over 12 s are 1 s
        // apart, from 0.5 to 11.5.
        const QList<double> times = SplitEditor::thumbnailTimes(12, 12);
        QCOMPARE(times.size(), 12);
        QCOMPARE(times.first(), 0.5);
        QCOMPARE(times.last(), 11.5);
        // A length of zero or NaN gives no times at all, so nothing is asked of a film whose
        // length is unknown.
        QVERIFY(SplitEditor::thumbnailTimes(0, 12).isEmpty());
        QVERIFY(SplitEditor::thumbnailTimes(std::numeric_limits<double>::quiet_NaN(), 12).isEmpty());
        // Both labels take the number of splits, not of clips: one split reads "2 clips" and two
        // splits read "Save 3 Clips". Without splits no number is shown.
        QCOMPARE(SplitEditor::countText(0), QStringLiteral("Play or click the strip, then Add Split Here."));
        QCOMPARE(SplitEditor::countText(1), QStringLiteral("2 clips"));
        QCOMPARE(SplitEditor::saveTitle(0), QStringLiteral("Save Clips"));
        QCOMPARE(SplitEditor::saveTitle(2), QStringLiteral("Save 3 Clips"));
    }

    // Splits made at the frame shown, removed by their handle and cleared; then a film saved as three clips
    // of the right lengths, each with its picture and sound.
    void splitsAFilm()
    {
        const QString film = m_dir.filePath(QStringLiteral("clip.mp4"));
        // 10 frames a second for 4 s with a key frame at each tenth frame, so key frames fall on
        // whole seconds.
        QVERIFY(editorfixtures::film(film, 10, 4, 10));
        Child c = child(QStringLiteral("film"));
        SplitEditor editor(film, std::nullopt, real(c));
        // Until the film is open nothing can be split.
        QVERIFY(editor.isReady() || !editor.addButton()->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(editor.isReady(), 20000);
        QVERIFY(editor.addButton()->isEnabled());
        QCOMPARE(editor.duration(), 4.0);
        // The thumbnails may still be on their way when the editor is ready, so their number is
        // waited for.
        QTRY_COMPARE_WITH_TIMEOUT(editor.timeline()->thumbnails().size(), SplitEditor::thumbnailCount, 10000);
        QVERIFY(!editor.saveButton()->isEnabled());

        // The later split is made first, so the comparison below also shows that the list is kept
        // in time order.
        QVERIFY(showAt(editor, 2.5));
        editor.addButton()->click();
        QVERIFY(showAt(editor, 1.2));
        editor.addButton()->click();
        editor.addButton()->click(); // the same place again: refused
        QCOMPARE(editor.splits(), (QList<double>{1.2, 2.5}));
        QCOMPARE(editor.timeline()->splits(), editor.splits());
        QCOMPARE(editor.countLabel()->text(), QStringLiteral("3 clips"));
        QCOMPARE(editor.saveButton()->text(), QStringLiteral("Save 3 Clips"));
        // The index counts splits in time order: 0 is 1.2, which leaves 2.5.
        emit editor.timeline()->removeRequested(0);
        QCOMPARE(editor.splits(), QList<double>{2.5});
        editor.clearButton()->click();
        QVERIFY(editor.splits().isEmpty());
        QCOMPARE(editor.saveButton()->text(), QStringLiteral("Save Clips"));
        QVERIFY(!editor.saveButton()->isEnabled());

        // Neither 1.3 nor 2.8 is a key frame, so clips cut at key frames would miss the lengths
        // checked below.
        QVERIFY(showAt(editor, 1.3));
        editor.addButton()->click();
        QVERIFY(showAt(editor, 2.8));
        editor.addButton()->click();
        editor.saveButton()->click();
        // Saving runs on after the click; the exit status is set once it has ended.
        QTRY_VERIFY_WITH_TIMEOUT(c.exitStatus.has_value(), 60000);
        QCOMPARE(*c.exitStatus, 0);
        const QStringList clips{m_dir.filePath(QStringLiteral("clip (part 1).mp4")),
                                m_dir.filePath(QStringLiteral("clip (part 2).mp4")),
                                m_dir.filePath(QStringLiteral("clip (part 3).mp4"))};
        QCOMPARE(ChildReport::read(c.reportText()).outcome.saved, clips);
        // The cuts at 1.3 and 2.8 in 4 s give 1.3, 2.8 - 1.3 = 1.5 and 4 - 2.8 = 1.2.
        const QList<double> lengths{1.3, 1.5, 1.2};
        for (int i = 0; i < 3; ++i) {
            const std::optional<MediaProbe::Info> info = MediaProbe::probe(clips[i]);
            QVERIFY(info && info->hasVideo() && info->hasAudio());
            // The margin is less than one frame of 0.1 s, so a clip that is a whole frame too long
            // or too short fails.
            QVERIFY2(std::abs(info->duration - lengths[i]) < 0.08,
                     qPrintable(QStringLiteral("part %1: %2 s").arg(i + 1).arg(info->duration)));
        }
    }

    // A split goes where the strip was clicked, even while the player shows the key frame on its way there
    // (key frames 8.3 s apart here, as a camera makes them).
    void splitsWhereAsked()
    {
        const QString film = m_dir.filePath(QStringLiteral("long gop.mp4"));
        // 250 frames at 30 a second put the key frames at 0 and about 8.33 s, so the way to 6.7
        // starts from the one at 0.
        QVERIFY(editorfixtures::film(film, 30, 10, 250, false));
        Child c = child(QStringLiteral("gop"));
        SplitEditor editor(film, std::nullopt, c.services());
        QTRY_VERIFY_WITH_TIMEOUT(editor.isReady(), 20000);
        // The spy is in place before the seek, so the first frame shown cannot slip by unseen.
        QSignalSpy frames(&editor.stage()->player(), &VideoPlayer::frameChanged);
        emit editor.timeline()->seekRequested(6.7);
        // Waits for one frame change and not for arrival, as showAt() would: the click has to come
        // while the player may still be on its way.
        QVERIFY(frames.wait(20000)); // the key frame at 0 or the frame itself
        editor.addButton()->click();
        QCOMPARE(editor.splits().size(), 1);
        // One frame at 30 a second is about 0.033 s; the tiny extra absorbs rounding. A split
        // taken from the key frame would be 6.7 s off.
        QVERIFY2(std::abs(editor.splits().first() - 6.7) < 1.0 / 30 + 1e-6, qPrintable(QString::number(editor.splits().first())));
    }

    // A sound has no thumbnails but splits all the same, into clips of its own kind.
    void splitsASound()
    {
        const QString sound = m_dir.filePath(QStringLiteral("tone.m4a"));
        QVERIFY(fixtures::ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=3", "-c:a", "aac", sound}));
        Child c = child(QStringLiteral("sound"));
        SplitEditor editor(sound, std::nullopt, real(c));
        QTRY_VERIFY_WITH_TIMEOUT(editor.isReady(), 20000);
        emit editor.timeline()->seekRequested(1);
        // Clicked straight after the seek without waiting for the player, and the split still
        // lands exactly on 1.
        editor.addButton()->click();
        QCOMPARE(editor.splits(), QList<double>{1});
        editor.saveButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(c.exitStatus.has_value(), 30000);
        QCOMPARE(*c.exitStatus, 0);
        // Looked at after the save, which gives thumbnails that arrive late time to show up.
        QVERIFY(editor.timeline()->thumbnails().isEmpty());
        const QString first = m_dir.filePath(QStringLiteral("tone (part 1).m4a"));
        const QString second = m_dir.filePath(QStringLiteral("tone (part 2).m4a"));
        QCOMPARE(ChildReport::read(c.reportText()).outcome.saved, (QStringList{first, second}));
        // The split at 1 in 3 s gives 1 s and 2 s. AAC is coded in blocks of 1024 samples, about
        // 0.023 s here, and the margin leaves room for a few of them.
        QVERIFY2(std::abs(length(first) - 1) < 0.1, qPrintable(QString::number(length(first))));
        QVERIFY2(std::abs(length(second) - 2) < 0.1, qPrintable(QString::number(length(second))));
    }

    // The second part fails: the first clip goes too, and the report says only "failed".
    void laterPartFailsLeavesNothing()
    {
        const QString film = m_dir.filePath(QStringLiteral("fails.mp4"));
        QVERIFY(editorfixtures::film(film, 10, 2, 10, false));
        Child c = child(QStringLiteral("fails"));
        // Counts the sessions across calls of the factory, which takes it by reference: the first
        // sees 0 and completes, the second sees 1 and fails.
        int made = 0;
        c.session = [&](ExportSession::Preset) {
            auto session = std::make_unique<ScriptedSession>();
            session->types = {ContainerType::mp4};
            session->completes = made++ == 0; // the first part only
            return session;
        };
        SplitEditor editor(film, std::nullopt, c.services());
        QVERIFY(showAt(editor, 1));
        editor.addButton()->click();
        editor.saveButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(c.exitStatus.has_value(), 10000);
        QCOMPARE(*c.exitStatus, 1);
        QVERIFY(c.reportText().endsWith(QStringLiteral("failed\n")));
        QVERIFY(ChildReport::read(c.reportText()).outcome.saved.isEmpty());
        // This part had been written in full before the second failed, so its absence shows that
        // finished clips are taken back too.
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("fails (part 1).mp4"))));
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("fails (part 2).mp4"))));
    }

    // Cancel while the second of three parts is written: no clip stays, the splits do, and editing goes on.
    void cancelHalfWay()
    {
        const QString film = m_dir.filePath(QStringLiteral("cancel.mp4"));
        QVERIFY(editorfixtures::film(film, 10, 3, 10, false));
        Child c = child(QStringLiteral("cancel"));
        // Borrowed pointers: the unique_ptr is handed over to the caller, so the test uses just
        // the newest session, while its part is being saved.
        QList<ScriptedSession *> sessions;
        c.session = [&](ExportSession::Preset) {
            auto session = std::make_unique<ScriptedSession>();
            session->types = {ContainerType::mp4};
            // A held session waits for finish(), which lets the test stop between parts.
            session->hold = true;
            sessions << session.get();
            return session;
        };
        SplitEditor editor(film, std::nullopt, c.services());
        QVERIFY(showAt(editor, 1));
        editor.addButton()->click();
        QVERIFY(showAt(editor, 2));
        editor.addButton()->click();
        editor.saveButton()->click();
        // Parts are written one after another: three are due, but one session exists until the
        // first has finished.
        QCOMPARE(sessions.size(), 1);
        sessions.last()->finish(true);
        QCOMPARE(sessions.size(), 2);
        QVERIFY(QFile::exists(m_dir.filePath(QStringLiteral("cancel (part 2).mp4")))); // claimed
        editor.cancelSaving();
        // cancelSaving() asks for the stop, and this is the session's answer. The checks for the
        // idle state come after both.
        sessions.last()->finish(false);
        // Cancelling a save does not end the editor, so no exit status is set.
        QVERIFY(!c.exitStatus);
        QVERIFY(!editor.isSaving());
        QCOMPARE(editor.splits(), (QList<double>{1, 2}));
        QVERIFY(editor.saveButton()->isVisible());
        // The pattern needs the space and bracket of a part's name, so the source film and the
        // report in the same folder do not match.
        const QStringList left = QDir(m_dir.path()).entryList({QStringLiteral("cancel (*")});
        QVERIFY2(left.isEmpty(), qPrintable(left.join(u", ")));
    }
};

ONDREL_TEST(SplitEditorTest)
#include "tst_spliteditor.moc"
