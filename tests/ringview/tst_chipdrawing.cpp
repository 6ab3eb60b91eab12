/*
 * Draws chips onto a canvas that records calls instead of painting, then compares the recorded
 * texts, fills, icons, images, clips and strokes with expected numbers. Each test builds a
 * Fixture, calls a ChipDrawing function and filters the record by the kind of call. The arc tests
 * first let ChipLayout place the chips and RingRender build a scene from them, because drawArc
 * takes both the state and that scene. Cards and the track go through the fake look, which keeps a
 * log of its own beside the canvas.
 */
#include "ringview/canvas/recordingcanvas.h"
#include "ringview/chips/chipdrawing.h"
#include "ringview/chips/chiplayout.h"
#include "ringview/ringrender.h"

#include "chipfixtures.h"
#include "fakelook.h"
#include "testrunner.h"

#include <QTest>

#include <cmath>

namespace {
using Op = RecordingCanvas::Op;

// The smallest state the drawing functions need here: an 8-slot ring centred at (1000, 600) with
// one app per slot. Tests that need chips, thumbnails or a drag add them to s before drawing.
struct Fixture {
    RingViewState s;
    std::shared_ptr<FakeLook> look = std::make_shared<FakeLook>();
    RecordingCanvas canvas;
    Fixture()
    {
        s.layout = RingLayout(8);
        s.ringCenter = {1000, 600};
        s.bounds = {0, 0, 2000, 1200};
        // The state gets a const pointer to the same object that look points to, so a test can
        // read through look what the drawing code asked of it.
        s.look = LookRef(std::shared_ptr<const RingLook>(look));
        for (int i = 0; i < 8; ++i)
            s.apps.append(fixtures::ringApp(QStringLiteral("app%1").arg(i)));
    }
    // Returns copies in drawing order, so a result stays valid after canvas.clear(). Keep it in a
    // local before taking iterators, since every call builds a new vector.
    std::vector<RecordingCanvas::Call> calls(Op op) const
    {
        std::vector<RecordingCanvas::Call> out;
        for (const auto &c : canvas.calls())
            if (c.op == op)
                out.push_back(c);
        return out;
    }
    QStringList texts() const
    {
        QStringList out;
        // One entry for each text call: the lines of a multi-line text are joined with spaces and
        // do not count separately.
        for (const auto &c : calls(Op::text))
            out.append(c.lines.join(' '));
        return out;
    }
};

bool near(double a, double b)
{
    return std::abs(a - b) < 1e-6;
}
} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. The class lives in a .cpp, so the .moc include at the end has to follow
// it.
class ChipDrawingTest final : public QObject {
    Q_OBJECT

private slots:
    void desktopTiles_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<int>("number"); // 0: none, the index 2 counts
        QTest::addColumn<QString>("label");
        QTest::addColumn<double>("pillWidth"); // 0: no pill, the label alone
        QTest::addColumn<int>("icons");
        QTest::newRow("narrow: number only") << 70.0 << 60.0 << 4 << "4" << 0.0 << 0;
        QTest::newRow("one digit") << 120.0 << 80.0 << 4 << "4" << 21.6 << 4;
        // The pill keeps its height of 21.6 and only widens for the second digit: 30.24 is 1.4 ×
        // 21.6.
        QTest::newRow("two digits") << 120.0 << 80.0 << 12 << "12" << 30.24 << 4;
        QTest::newRow("no number: index + 1") << 120.0 << 80.0 << 0 << "3" << 21.6 << 4;
    }
    void desktopTiles()
    {
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(int, number);
        QFETCH(QString, label);
        QFETCH(double, pillWidth);
        QFETCH(int, icons);
        Fixture f;
        Desktops::Tile tile;
        tile.index = 2;
        // A 0 leaves the tile's number unset, which is how the last row reaches the fallback
        // label: index 2 + 1 gives "3".
        if (number)
            tile.number = number;
        // Six apps against at most four expected icons, so the wide rows also check that the
        // number of icons is capped.
        for (int i = 0; i < 6; ++i)
            tile.appURLs.append(QUrl::fromLocalFile(QStringLiteral("/nonexistent/app%1.desktop").arg(i)));
        const WindowChip chip(tile);
        const geo::Rect r(100, 100, width, height);
        QPainterPath clip;
        clip.addRect(100, 100, width, height);
        ChipDrawing::drawDesktop(f.canvas, f.s, chip, r, clip);
        QCOMPARE(f.texts(), QStringList{label});
        const auto fills = f.calls(Op::fill);
        // The pill is recognised by its colour alone, black at half opacity, so its place among
        // the other fills does not matter.
        const auto pill = std::find_if(fills.begin(), fills.end(), [](const auto &c) { return c.color == QColor::fromRgbF(0, 0, 0, 0.5); });
        if (pillWidth == 0) {
            QVERIFY(pill == fills.end());
        } else {
            QVERIFY(pill != fills.end());
            const QRectF b = pill->path.boundingRect();
            QVERIFY2(near(b.width(), pillWidth) && near(b.height(), 21.6), qPrintable(QString::number(b.width())));
        }
        const auto drawn = f.calls(Op::icon);
        QCOMPARE(int(drawn.size()), icons);
        for (const auto &c : drawn)
            QVERIFY(near(c.rect.width(), 120 / 5.2)); // smaller than 0.34 × 80 = 27.2
    }

    void currentMarkOnlyOnWideTiles()
    {
        // The limit is inclusive: a tile 79 wide gets no mark, one 80 wide does. The fixture is
        // built inside the loop so that fills of one width cannot count for the other.
        for (double width : {79.0, 80.0}) {
            Fixture f;
            Desktops::Tile tile;
            tile.number = 1;
            tile.isCurrent = true;
            QPainterPath clip;
            ChipDrawing::drawDesktop(f.canvas, f.s, WindowChip(tile), {0, 0, width, 60}, clip);
            const auto fills = f.calls(Op::fill);
            const bool marked = std::any_of(fills.begin(), fills.end(), [&](const auto &c) { return c.color == f.look->accent(); });
            QCOMPARE(marked, width >= 80);
        }
    }

    void thumbnailSourceBySize_data()
    {
        QTest::addColumn<geo::Rect>("card");
        QTest::addColumn<int>("small");
        QTest::addColumn<int>("full");
        QTest::newRow("160 × 100: small first") << geo::Rect(0, 0, 160, 100) << 1 << 0;
        QTest::newRow("200 × 170: only the full picture") << geo::Rect(0, 0, 200, 170) << 0 << 1;
    }
    // The two callbacks count how often each source is asked. At 160 × 100 the small picture is
    // enough and the full one must not be requested at all; at 200 × 170 the small one must not
    // be. Either way exactly one image is drawn, under one clip.
    void thumbnailSourceBySize()
    {
        QFETCH(geo::Rect, card);
        QFETCH(int, small);
        QFETCH(int, full);
        Fixture f;
        int smallAsked = 0, fullAsked = 0;
        f.s.smallThumbnail = [&](quint32) {
            ++smallAsked;
            return QImage(32, 20, QImage::Format_RGB32);
        };
        f.s.thumbnail = [&](quint32) {
            ++fullAsked;
            return QImage(320, 200, QImage::Format_RGB32);
        };
        ChipDrawing::drawThumbnail(f.canvas, f.s, fixtures::window(QStringLiteral("w"), 7), card, QPainterPath());
        QCOMPARE(smallAsked, small);
        QCOMPARE(fullAsked, full);
        QCOMPARE(int(f.calls(Op::image).size()), 1);
        QCOMPARE(f.calls(Op::clip).size(), size_t(1));
    }

    void missingPicturesAndMinimizedWindows()
    {
        Fixture f;
        f.s.chipsApp = 1;
        // No window number: the slot icon at half the smaller side, centred; minimized at 0.45.
        ChipDrawing::drawThumbnail(f.canvas, f.s, fixtures::window(QStringLiteral("w"), std::nullopt, true),
                                   {0, 0, 96, 60}, QPainterPath());
        // The smaller side of 96 × 60 is 60, so the icon is 30 wide and sits around the card's
        // centre (48, 30). Without a picture there is nothing to cut to the card's shape, hence no
        // clip call.
        const auto icons = f.calls(Op::icon);
        QCOMPARE(int(icons.size()), 1);
        QCOMPARE(icons[0].rect, geo::Rect(48 - 15, 30 - 15, 30, 30));
        QCOMPARE(icons[0].alpha, 0.45);
        QVERIFY(f.calls(Op::clip).empty());
        // A picture of a minimized window: drawn at 0.45 as well.
        f.canvas.clear();
        // Only the full-size callback is set, so the card has to be drawn from it although no
        // small picture is on offer.
        f.s.thumbnail = [](quint32) { return QImage(320, 200, QImage::Format_RGB32); };
        ChipDrawing::drawThumbnail(f.canvas, f.s, fixtures::window(QStringLiteral("w"), 3, true), {0, 0, 96, 60},
                                   QPainterPath());
        QCOMPARE(f.calls(Op::image)[0].alpha, 0.45);
    }

    void moreChip()
    {
        Fixture f;
        ChipDrawing::drawMoreChip(f.canvas, f.s, 7, {0, 0, 40, 40}, false);
        QCOMPARE(f.texts(), QStringList{QStringLiteral("+7")});
        QCOMPARE(f.calls(Op::fill)[0].path.boundingRect().width(), 36.0); // radius 40/2 − 2
        // The checks read the first fill of the record; without clearing, that would still be the
        // disc of the previous drawing.
        f.canvas.clear();
        ChipDrawing::drawMoreChip(f.canvas, f.s, 7, {0, 0, 40, 40}, true);
        QCOMPARE(f.calls(Op::fill)[0].color, f.look->accent());
    }

    void columnConnectorNeedsSixteenPoints()
    {
        Fixture f;
        f.s.chipsApp = 2; // right slot: the ring's edge at (1126, 600)
        f.s.chips = {fixtures::window(QStringLiteral("a"))};
        // The row covers y 590 to 618, which includes the ring edge's 600, so the gap is purely
        // horizontal: 1142 − 1126 = 16.
        f.s.chips[0].frame = {1126 + 16, 590, 240, 28};
        ChipDrawing::drawColumnConnector(f.canvas, f.s);
        QVERIFY(f.calls(Op::stroke).empty()); // exactly 16 away: no line
        f.s.chips[0].frame = {1126 + 17, 590, 240, 28};
        ChipDrawing::drawColumnConnector(f.canvas, f.s);
        const auto strokes = f.calls(Op::stroke);
        QCOMPARE(int(strokes.size()), 1);
        QCOMPARE(strokes[0].width, 2.0);
        // QColor stores its channels as integers, so 0.7 does not come back exactly and needs a
        // tolerance.
        QVERIFY(std::abs(strokes[0].color.alphaF() - 0.7) < 1e-3);
    }

    void iconArcNumbersAndDrags()
    {
        Fixture f;
        f.s.windowLayout = WindowLayout::arc;
        ChipLayout::show(f.s, {fixtures::window("a", 1), fixtures::window("b", 2), fixtures::window("c", 3)}, 0, false);
        QCOMPARE(f.s.activeLayout, WindowLayout::arc);
        // The scene has to be built after show, which fills in the chips and their angles.
        const RingScene scene = RingRender::scene(f.s);
        ChipDrawing::drawArc(f.canvas, f.s, scene, true, 0);
        QCOMPARE(f.texts(), (QStringList{"1", "2", "3"}));
        // The track spans the outer chips and their half spans.
        const auto track = f.look->of("track");
        // The start values lie outside the range of the angles, which are in radians, so the first
        // chip replaces both.
        double lo = 10, hi = -10;
        for (const WindowChip &c : f.s.chips) {
            lo = std::min(lo, c.angle - c.halfSpan);
            hi = std::max(hi, c.angle + c.halfSpan);
        }
        // The fake look stores the track's two end angles in a rectangle: minX holds the lower
        // angle, minY the upper one.
        QVERIFY(near(track[0].rect.minX(), lo) && near(track[0].rect.minY(), hi));
        QVERIFY(track[0].flag); // icon chips, not thumbnails
        // Dragging chip 0 to 2: chip 0 is not drawn, the others keep their numbers.
        f.canvas.clear();
        IconDrag d;
        d.from = 0;
        d.fromArc = true;
        d.to = 2;
        f.s.iconDrag = d;
        // The scene dates from before the drag, so the chip can only be left out because the
        // drawing reads iconDrag from the state. The numbers follow the index in the list, not the
        // count of drawn chips: "2" and "3" remain.
        ChipDrawing::drawArc(f.canvas, f.s, scene, true, 0);
        QCOMPARE(f.texts(), (QStringList{"2", "3"}));
    }

    void cardArcLeavesTheSelectedCardToThePreview()
    {
        Fixture f;
        f.s.showsThumbnails = true;
        f.s.reduceMotion = true;
        ChipLayout::show(f.s, {fixtures::window("a", 1), fixtures::window("b", 2), fixtures::window("c", 3)}, 0, false);
        // Set after show, because show clears the selection.
        f.s.selectedChip = 1;
        const RingScene scene = RingRender::scene(f.s);
        // With false the selected card is left out, so two of the three are drawn and neither
        // carries the selected flag. With true, further down, all three are drawn.
        ChipDrawing::drawArc(f.canvas, f.s, scene, false, 0);
        auto cards = f.look->of("card");
        QCOMPARE(int(cards.size()), 2);
        for (const auto &c : cards)
            QVERIFY(!c.flag);
        // The look's log is separate from the canvas. Without this the two cards of the first
        // drawing would be counted again, giving five instead of three.
        f.look->calls->clear();
        ChipDrawing::drawArc(f.canvas, f.s, scene, true, 0);
        cards = f.look->of("card");
        QCOMPARE(int(cards.size()), 3);
        QVERIFY(cards.back().flag); // the selected card last, on top
    }

    void liftedIcon()
    {
        Fixture f;
        IconDrag d;
        d.from = 3;
        d.point = {50, 50};
        ChipDrawing::drawLifted(f.canvas, f.s, d); // the app has no icon: nothing, not even a shadow
        QVERIFY(f.canvas.calls().empty());
        // QPixmap needs a running QGuiApplication, so this test cannot run under a plain core
        // application.
        QPixmap p(16, 16);
        p.fill(Qt::red);
        f.s.apps[3].icon = QIcon(p);
        d.into = 5;
        ChipDrawing::drawLifted(f.canvas, f.s, d);
        const auto icons = f.calls(Op::icon);
        QCOMPARE(int(icons.size()), 1);
        // The lifted icon is 1.18 times the ring's icon size of 52, so 61.36 wide.
        QVERIFY(near(icons[0].rect.width(), 52 * 1.18));
        QCOMPARE(icons[0].alpha, 0.85);
        QVERIFY(icons[0].glow.has_value());
    }
};

ONDREL_TEST(ChipDrawingTest)
#include "tst_chipdrawing.moc"
