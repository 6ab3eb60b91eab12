// The video redaction editor's ranges: what a new box gets, when a box is active, how boxes and ranges pair
// for the save, and Start Here, End Here, the strip's edges and deletion by key or button on a real film.
#include "../convert/mediafixtures.h"
#include "editorfixtures.h"
#include "editors/boxoverlay.h"
#include "editors/colorwell.h"
#include "editors/rangestrip.h"
#include "editors/transport.h"
#include "editors/videoredacteditor.h"
#include "editors/videostage.h"
#include "testrunner.h"

#include <QAbstractButton>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace editorfixtures;
using geo::Rect;
using Range = VideoRedactEditor::Range;



// Checks the range rules first as plain function calls with numbers, then the whole editor on a
// short film written once into a temporary folder. The large test runs one editor through a chain
// of steps in which each step starts from the boxes, selection, player position and beep count
// left by the one before, so moving or adding a step shifts the numbers after it. Box i and range
// i belong together throughout, and the strip must mirror the editor's list.
class VideoRedactEditorTest final : public QObject {
    Q_OBJECT
    editorfixtures::RealFilms m_films;

    QTemporaryDir m_dir;
    QString m_film;

private slots:
    void initTestCase()
    {
        m_film = m_dir.filePath(QStringLiteral("clip.mp4"));
        QVERIFY(editorfixtures::film(m_film, 10, 3, 10, false));
    }

    void newRanges_data()
    {
        QTest::addColumn<double>("now");
        QTest::addColumn<double>("duration");
        QTest::addColumn<Range>("range");
        QTest::newRow("at 10 s of 60") << 10.0 << 60.0 << Range(10, 60);
        // The end is the film's end or 0.1 s after the start, whichever is later: 59.95 + 0.1 =
        // 60.05 runs past the film rather than leaving a range too short to use.
        QTest::newRow("at 59.95 s of 60") << 59.95 << 60.0 << Range(59.95, 60.05);
        QTest::newRow("no duration") << 0.0 << 0.0 << Range(0, 0.1);
    }
    void newRanges()
    {
        QFETCH(double, now);
        QFETCH(double, duration);
        QFETCH(Range, range);
        const Range got = VideoRedactEditor::newRange(now, duration);
        QCOMPARE(got.first, range.first);
        // The end can be a sum such as 59.95 + 0.1, which doubles don't hold exactly, hence the
        // tolerance; the start is passed through unchanged and compared as it is.
        QVERIFY(qAbs(got.second - range.second) < 1e-9);
    }

    void active_data()
    {
        QTest::addColumn<double>("at");
        QTest::addColumn<bool>("active");
        QTest::newRow("before") << 9.99 << false;
        QTest::newRow("the start") << 10.0 << true;
        QTest::newRow("inside") << 59.9 << true;
        // Half-open: the start belongs to the range, the end doesn't.
        QTest::newRow("the end") << 60.0 << false;
    }
    void active()
    {
        QFETCH(double, at);
        QFETCH(bool, active);
        QCOMPARE(VideoRedactEditor::active(Range(10, 60), at), active);
    }

    void pairing()
    {
        // Three boxes but two ranges: the pairing stops at the shorter list, so the third box
        // gives no redaction.
        const QList<VideoEdits::Redaction> r = VideoRedactEditor::redactions(
            {Rect(1, 2, 3, 4), Rect(5, 6, 7, 8), Rect(9, 9, 9, 9)}, {Range(0, 1), Range(2, 3)});
        QCOMPARE(r.size(), 2);
        QCOMPARE(r[1], (VideoEdits::Redaction{QRectF(5, 6, 7, 8), 2, 3}));
    }

    // Boxes drawn at different times get their own ranges; Start Here, End Here and the strip's edges change
    // the selected one only; deleting the middle box by key or the last by button keeps the others' ranges.
    void editsRanges()
    {
        Child c;
        EditorWindow::Services s = c.services();
        int beeps = 0;
        s.beep = [&beeps] { ++beeps; };
        VideoRedactEditor editor(m_film, std::nullopt, std::move(s));
        QVERIFY(editor.isFilmReady() || !editor.saveButton()->isEnabled());
        // Drawing needs the display size to map boxes to the view, and a new range needs the
        // duration for its end, so both must be there before the first step.
        QTRY_VERIFY_WITH_TIMEOUT(editor.isFilmReady() && editor.stage()->displaySize().width() > 0
                                     && editor.transport()->duration() > 0, 20000);
        // With no box drawn yet, saving only beeps.
        editor.saveButton()->click();
        QCOMPARE(beeps, 1);
        QVERIFY(qAbs(editor.strip()->duration() - 3) < 0.2);
        const double d = editor.transport()->duration();
        BoxOverlay *overlay = editor.overlay();
        const auto draw = [&](double at, const Rect &box) {
            editor.transport()->seek(at);
            // The new box's range starts at the player's time, so the seek must have arrived
            // before the press.
            QTRY_COMPARE(editor.now(), at);
            const Rect v = overlay->toView(box);
            overlay->press({v.minX(), v.minY()});
            overlay->drag({v.maxX(), v.maxY()});
            overlay->release();
        };
        draw(1.0, Rect(10, 10, 40, 40));
        draw(0.0, Rect(60, 10, 40, 40));
        draw(0.0, Rect(110, 10, 40, 40));
        QCOMPARE(overlay->boxes().size(), 3);
        // Each range starts where the player stood and runs to the film's end.
        QCOMPARE(editor.ranges(), (QList<Range>{{1, d}, {0, d}, {0, d}}));
        QCOMPARE(overlay->selected(), std::optional(2));
        QCOMPARE(editor.strip()->ranges(), editor.ranges());
        QCOMPARE(editor.strip()->selected(), std::optional(2));
        // The player is at 0 and box 0 starts at 1, so it isn't shown until the seek below.
        QVERIFY(!overlay->shown(0));
        editor.transport()->seek(1.0);
        QTRY_VERIFY(overlay->shown(0));

        overlay->setSelected(1);
        editor.transport()->seek(2.0);
        QTRY_COMPARE(editor.now(), 2.0);
        editor.endHere();
        QCOMPARE(editor.ranges()[1], Range(0, 2));
        // Start Here at 2.0 would make the range 2 to 2, so it beeps and changes nothing.
        editor.startHere();
        QCOMPARE(beeps, 2);
        editor.transport()->seek(1.5);
        QTRY_COMPARE(editor.now(), 1.5);
        editor.startHere();
        QCOMPARE(editor.ranges()[1], Range(1.5, 2));
        // The same from the other side: the start is now 1.5, and an end at 1.5 is refused.
        editor.endHere();
        QCOMPARE(editor.ranges()[1], Range(1.5, 2));
        QCOMPARE(beeps, 3);
        emit editor.strip()->rangeRequested({0.5, 1.0});
        QCOMPARE(editor.ranges(), (QList<Range>{{1, d}, {0.5, 1.0}, {0, d}}));

        // The player is at 1.5, outside this box's 0.5 to 1.0, yet the key still deletes it
        // because it is selected. The third box moves from index 2 to 1 and takes its range along.
        QTest::keyClick(overlay, Qt::Key_Delete);
        QCOMPARE(overlay->boxes(), (QList<Rect>{Rect(10, 10, 40, 40), Rect(110, 10, 40, 40)}));
        QCOMPARE(editor.ranges(), (QList<Range>{{1, d}, {0, d}}));
        QCOMPARE(editor.strip()->ranges(), editor.ranges());
        // Deleting cleared the selection, so a request from the strip has no range to change.
        emit editor.strip()->rangeRequested({0.2, 0.4});
        QCOMPARE(editor.ranges(), (QList<Range>{{1, d}, {0, d}}));
        editor.deleteBox();
        QCOMPARE(beeps, 4);
        overlay->setSelected(1);
        editor.deleteBox();
        QCOMPARE(editor.ranges(), (QList<Range>{{1, d}}));
        QCOMPARE(overlay->boxes(), QList<Rect>{Rect(10, 10, 40, 40)});

        editor.styleChoice(1)->click();
        QVERIFY(overlay->blur);
        QVERIFY(!editor.colorWell()->isEnabled());
        // A colour set while blur is chosen isn't lost: it is the fill once the first style is
        // back.
        editor.colorWell()->setColor(Qt::red);
        editor.styleChoice(0)->click();
        QVERIFY(!overlay->blur);
        QVERIFY(editor.colorWell()->isEnabled());
        QCOMPARE(overlay->fill, QColor(Qt::red));
    }
};

ONDREL_TEST(VideoRedactEditorTest)
#include "tst_videoredacteditor.moc"
