// The snapshots editor: where a moment may be collected, its labels, the tray, and stills saved at the
// moments asked, read back at full size; a file with no picture saves nothing and fails.
#include "../convert/mediafixtures.h"
#include "editorfixtures.h"
#include "drop/reportfile.h"
#include "editors/snapshoteditor.h"
#include "editors/transport.h"
#include "editors/videoplayer.h"
#include "editors/videostage.h"
#include "testrunner.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace editorfixtures;

// Collects moments of a film through the snapshots editor's own buttons and checks the stills that
// come out. The rules that need no window, where a moment may be added and how the labels read,
// are checked first on static functions. The later tests build an editor on a file in the shared
// folder, move the film with showAt, click Add and Save, then wait for an exit status to reach the
// Child before reading its report. Each Child is declared ahead of its editor, so it outlives the
// editor that reports to it.
class SnapshotEditorTest final : public QObject {
    Q_OBJECT
    editorfixtures::RealFilms m_films;

    // One folder serves all the tests and goes away with the test object, so files written by one
    // test are still there for the next and names must not clash.
    QTemporaryDir m_dir;

    // Opening for writing creates the report empty, and would also empty an existing one, so each
    // child needs a name of its own.
    Child child(const QString &name)
    {
        Child c;
        c.report = m_dir.filePath(name + QStringLiteral(".report"));
        QFile(c.report).open(QIODevice::WriteOnly);
        return c;
    }
    // Seeks only once the film is ready, then waits for the transport to come within 0.06 s of the
    // moment. Either wait can time out and give false, so callers put the call in QVERIFY.
    static bool showAt(SnapshotEditor &editor, double seconds)
    {
        if (!QTest::qWaitFor([&] { return editor.isFilmReady(); }, 20000))
            return false;
        editor.transport()->seek(seconds);
        return QTest::qWaitFor([&] { return std::abs(editor.transport()->now() - seconds) < 0.06; }, 10000);
    }

private slots:
    void added_data()
    {
        using List = QList<double>;
        QTest::addColumn<List>("times");
        QTest::addColumn<double>("at");
        QTest::addColumn<List>("after"); // empty: refused
        QTest::newRow("first") << List{} << 5.0 << List{5};
        QTest::newRow("in order") << List{7} << 2.0 << List{2, 7};
        // 5.01 and 5.0 lie 0.01 s apart and are refused; the next row's 0.04 s is enough.
        QTest::newRow("too near") << List{5.01} << 5.0 << List{};
        QTest::newRow("far enough") << List{5.01} << 5.05 << List{5.01, 5.05};
        // With an empty list there is no neighbour to be too near, so the refusal has to come from
        // the value itself.
        QTest::newRow("not a number") << List{} << std::nan("") << List{};
    }
    void added()
    {
        QFETCH(QList<double>, times);
        QFETCH(double, at);
        QFETCH(QList<double>, after);
        // A refusal turns into an empty list here. It cannot be mistaken for a success, which
        // holds at least the moment just added.
        QCOMPARE(SnapshotEditor::added(times, at).value_or(QList<double>{}), after);
    }

    void labels()
    {
        // Zero gives a hint on what to do instead of a count, and one drops the plural.
        QCOMPARE(SnapshotEditor::countText(0), QStringLiteral("Play or scrub to a moment, then Add Frame."));
        QCOMPARE(SnapshotEditor::countText(1), QStringLiteral("1 frame"));
        QCOMPARE(SnapshotEditor::countText(3), QStringLiteral("3 frames"));
        QCOMPARE(SnapshotEditor::saveTitle(1), QStringLiteral("Save Frame"));
        QCOMPARE(SnapshotEditor::saveTitle(3), QStringLiteral("Save 3 Frames"));
    }

    // Moments collected out of order sit in order in the tray; a chip's cross drops its moment; the stills
    // are written at full size, named by their times, and a second save numbers its names.
    void savesStills()
    {
        const QString film = m_dir.filePath(QStringLiteral("clip.mp4"));
        QVERIFY(editorfixtures::film(film, 10, 3, 10, false, QStringLiteral("320x240")));
        Child c = child(QStringLiteral("stills"));
        SnapshotEditor editor(film, std::nullopt, c.services());
        // Nothing is collected yet, so there is nothing to save.
        QVERIFY(!editor.saveButton()->isEnabled());
        QVERIFY(showAt(editor, 2.2));
        editor.addButton()->click();
        QVERIFY(showAt(editor, 0.5));
        editor.addButton()->click();
        // The film has not moved since the last click, so the distance is 0; the three chips
        // counted below would be four if this were let in.
        editor.addButton()->click(); // the same moment: refused
        QVERIFY(showAt(editor, 1.3));
        editor.addButton()->click();
        QCOMPARE(editor.times(), (QList<double>{0.5, 1.3, 2.2}));
        QCOMPARE(editor.chips().size(), 3);
        QCOMPARE(editor.countLabel()->text(), QStringLiteral("3 frames"));
        // The moment is named by its time, not by its place in the tray, and the list, the chips
        // and the button's title must all follow.
        editor.removeFrame(1.3);
        QCOMPARE(editor.times(), (QList<double>{0.5, 2.2}));
        QCOMPARE(editor.chips().size(), 2);
        QCOMPARE(editor.saveButton()->text(), QStringLiteral("Save 2 Frames"));
        editor.saveButton()->click();
        // The save ends while the event loop runs, and the status holds no value until then, so it
        // may be read only after this wait.
        QTRY_VERIFY_WITH_TIMEOUT(c.exitStatus.has_value(), 20000);
        QCOMPARE(*c.exitStatus, 0);
        // The report lists the stills in time order, although 2.2 was collected first.
        const QStringList stills{m_dir.filePath(QStringLiteral("clip (at 0.5s).png")),
                                 m_dir.filePath(QStringLiteral("clip (at 2.2s).png"))};
        QCOMPARE(ChildReport::read(c.reportText()).outcome.saved, stills);
        for (const QString &still : stills)
            QCOMPARE(QImage(still).size(), QSize(320, 240));

        // The first stills remain in the folder, so the same moment of the same film meets a name
        // already taken.
        Child again = child(QStringLiteral("again"));
        SnapshotEditor second(film, std::nullopt, again.services());
        QVERIFY(showAt(second, 0.5));
        second.addButton()->click();
        second.saveButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(again.exitStatus.has_value(), 20000);
        QCOMPARE(ChildReport::read(again.reportText()).outcome.saved,
                 QStringList{m_dir.filePath(QStringLiteral("clip (at 0.5s) 2.png"))});
    }

    // A sound has no frames: nothing can be added or saved, and the editor ends "unavailable" with no still
    // or claim behind.
    void nothingDecodedIsUnavailable()
    {
        const QString sound = m_dir.filePath(QStringLiteral("tone.m4a"));
        QVERIFY(fixtures::ffmpeg({"-f", "lavfi", "-i", "sine=duration=1", "-c:a", "aac", sound}));
        Child c = child(QStringLiteral("sound"));
        SnapshotEditor editor(sound, std::nullopt, c.services());
        QVERIFY(!editor.addButton()->isEnabled());
        // No button is clicked: the editor ends by itself once the sound turns out to have no
        // picture.
        QTRY_VERIFY_WITH_TIMEOUT(c.exitStatus.has_value(), 20000);
        QCOMPARE(*c.exitStatus, 1);
        QCOMPARE(c.reportText(), QStringLiteral("unavailable\n"));
        QVERIFY(editor.times().isEmpty());
        // This is the name a still taken at the very start would have had.
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("tone (at 0.0s).png"))));
    }
};

ONDREL_TEST(SnapshotEditorTest)
#include "tst_snapshoteditor.moc"
