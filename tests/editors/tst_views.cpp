// The views over and under the player: the y-up drawing and mouse helper, the box overlay's handles, moves,
// resizes, aspect rule, minimum sizes and selection, the split timeline's and the range strip's geometry and
// hit tests.
#include "editors/boxoverlay.h"
#include "editors/rangestrip.h"
#include "editors/splittimeline.h"
#include "editors/thumbnailrow.h"
#include "editors/videostage.h"
#include "editors/yupview.h"
#include "ringview/canvas/canvas.h"
#include "ringview/canvas/draw.h"
#include "editorfixtures.h"
#include "testrunner.h"

#include <QTest>

#include <memory>

// Checks the views' geometry with hand-worked numbers, mostly through static functions or by
// calling press, drag and release directly, so that few tests need real mouse events. Coordinates
// are y-up: a larger y is higher, and a rectangle's origin is its bottom-left corner. The overlay
// tests take their video-to-view mapping from a stage given its picture size by hand, and signals
// are gathered in local variables by lambdas. These declarations let the data tables carry the
// geometry types as columns.
Q_DECLARE_METATYPE(geo::Rect)
Q_DECLARE_METATYPE(geo::Point)
Q_DECLARE_METATYPE(BoxOverlay::Handle)

namespace {

// Fills a 10-point square at the origin and remembers where the mouse went down.
class Probe final : public YUpView {
public:
    // Empty until a press arrives, so a click that never reached the view can't pass for one at
    // (0, 0).
    std::optional<geo::Point> down;

protected:
    void draw(Canvas &canvas) override { canvas.fill(Draw::roundedRect(geo::Rect(0, 0, 10, 10), 0), Qt::red); }
    void mouseDown(geo::Point p) override { down = p; }
};

// A stage of a known picture size whose video rectangle is (12, 12, 1000, 500): the overlay's scale is 1.
struct StageFixture {
    // Declared before the overlay and so destroyed after it: the overlay holds a plain pointer to
    // this stage.
    std::unique_ptr<VideoStage> stage = std::make_unique<VideoStage>(QStringLiteral("/nonexistent/film.mp4"));
    std::unique_ptr<BoxOverlay> overlay;

    explicit StageFixture(BoxOverlay::Kind kind)
    {
        // 12 points of margin on each side leave 1000 × 500, just the picture's size, which makes
        // one video pixel one point.
        stage->resize(1024, 524);
        stage->setDisplaySize(QSizeF(1000, 500));
        overlay = std::make_unique<BoxOverlay>(kind);
        overlay->resize(1024, 524);
        overlay->stage = stage.get();
    }
    // Video pixels to overlay points.
    static geo::Point at(double x, double y) { return {12 + x, 12 + y}; }
};

} // namespace

class ViewsTest final : public QObject {
    Q_OBJECT
    editorfixtures::RealFilms m_films;

private slots:
    // Drawing at y = 0 lands at the bottom of the widget; a click near the bottom is near y = 0.
    void yUp()
    {
        Probe probe;
        probe.resize(40, 30);
        const QImage picture = probe.grab().toImage();
        // The square covers y 0 to 10 from the bottom, which is rows 20 to 29 of the 30-row
        // picture: row 27 is inside, row 2 far above.
        QCOMPARE(QColor(picture.pixel(2, 27)), QColor(Qt::red));
        QVERIFY(QColor(picture.pixel(2, 2)) != QColor(Qt::red));
        QTest::mouseClick(&probe, Qt::LeftButton, {}, QPoint(5, 25));
        // Qt's y of 25 counts from the top, so the view hears 30 - 25 = 5.
        QCOMPARE(probe.down, geo::Point(5, 5));
    }

    void mapping()
    {
        StageFixture f(BoxOverlay::Kind::redact);
        QCOMPARE(f.overlay->toView(geo::Rect(100, 50, 200, 100)), geo::Rect(112, 62, 200, 100));
        QCOMPARE(f.overlay->toVideo({0, 0}), geo::Point(0, 0));
        // Points outside the picture are held to its edges, so a drag that leaves the view still
        // gives a valid video point.
        QCOMPARE(f.overlay->toVideo({5000, 5000}), geo::Point(1000, 500));
        f.stage->resize(524, 274); // video rect (12, 12, 500, 250): scale 0.5
        f.overlay->resize(524, 274);
        // At scale 0.5 the margin isn't scaled: x = 12 + 100 × 0.5 = 62, y = 12 + 50 × 0.5 = 37.
        QCOMPARE(f.overlay->toView(geo::Rect(100, 50, 200, 100)), geo::Rect(62, 37, 100, 50));
        QCOMPARE(f.overlay->toVideo({62, 37}), geo::Point(100, 50));
        // The two corners may come in either order; the smaller x and y become the origin.
        QCOMPARE(BoxOverlay::box({10, 40}, {4, 2}), geo::Rect(4, 2, 6, 38));
    }

    void resized_data()
    {
        QTest::addColumn<geo::Rect>("box");
        QTest::addColumn<BoxOverlay::Handle>("handle");
        QTest::addColumn<geo::Point>("to");
        QTest::addColumn<double>("aspect"); // 0: none
        QTest::addColumn<geo::Rect>("expected");
        using H = BoxOverlay::Handle;
        // Spans x 100 to 300 and y 100 to 200. An edge handle reads only its own coordinate of the
        // target point, so the other one is given as 0 in those rows.
        const geo::Rect b(100, 100, 200, 100);
        QTest::newRow("right edge out") << b << H::right << geo::Point(400, 0) << 0.0 << geo::Rect(100, 100, 300, 100);
        // The opposite corner (300, 200) stays put: 300 - 50 = 250 wide, 200 - 60 = 140 high.
        QTest::newRow("bottom-left corner") << b << H::bottomLeft << geo::Point(50, 60) << 0.0 << geo::Rect(50, 60, 250, 140);
        // The right edge at 300 stays and becomes the left one: the box now spans 300 to 350.
        QTest::newRow("left past the right edge flips") << b << H::left << geo::Point(350, 0) << 0.0 << geo::Rect(300, 100, 50, 100);
        // The top at 105 would leave 5, so the height is raised to 16 from the bottom edge at 100.
        QTest::newRow("never under 16") << b << H::top << geo::Point(0, 105) << 0.0 << geo::Rect(100, 100, 200, 16);
        // The minimum comes before the clipping: 995 + 16 = 1011 is cut at 1000, which leaves 5. A
        // box at the picture's edge can therefore end up under 16.
        QTest::newRow("16 clipped at the picture's edge") << geo::Rect(990, 100, 10, 100) << H::left << geo::Point(995, 0) << 0.0
                                                          << geo::Rect(995, 100, 5, 100);
        QTest::newRow("clipped to the picture") << b << H::topRight << geo::Point(1200, 700) << 0.0 << geo::Rect(100, 100, 900, 400);
        // A square on a 1000 × 500 picture grows up from its bottom edge, is clipped at the top, then refused.
        const geo::Rect square(100, 50, 400, 400);
        // The width 520 - 100 = 420 sets the height, and the top rises from 450 to 470, still
        // inside the picture.
        QTest::newRow("square grows up") << square << H::right << geo::Point(520, 0) << 1.0 << geo::Rect(100, 50, 420, 420);
        // A height of 480 from y = 50 would reach 530, so it is cut at 500. The result, 480 × 450,
        // no longer has the aspect asked for.
        QTest::newRow("square clipped at the top") << square << H::right << geo::Point(580, 0) << 1.0 << geo::Rect(100, 50, 480, 450);
        // 520 is more than the picture's whole height of 500, so the box comes back unchanged
        // instead of being cut.
        QTest::newRow("square too tall: as it was") << square << H::right << geo::Point(620, 0) << 1.0 << square;
        // The top handle sets the height, 250 - 100 = 150, and the width follows as 150 × 2 = 300
        // from the left edge, which stays.
        QTest::newRow("aspect from the top handle") << geo::Rect(100, 100, 200, 100) << H::top << geo::Point(0, 250) << 2.0
                                                    << geo::Rect(100, 100, 300, 150);
        // At a corner the width leads: 300 - 0 = 300 gives a height of 150, and the target's y is
        // ignored. The top stays at 200, so the bottom lands at 50.
        QTest::newRow("aspect keeps the top when the bottom moves") << geo::Rect(100, 100, 200, 100) << H::bottomLeft
                                                                    << geo::Point(0, 0) << 2.0 << geo::Rect(0, 50, 300, 150);
    }
    void resized()
    {
        QFETCH(geo::Rect, box);
        QFETCH(BoxOverlay::Handle, handle);
        QFETCH(geo::Point, to);
        QFETCH(double, aspect);
        QFETCH(geo::Rect, expected);
        // The table's 0 stands for a free shape, which the function takes as an empty optional.
        QCOMPARE(BoxOverlay::resized(box, handle, to, QSizeF(1000, 500), aspect > 0 ? std::optional(aspect) : std::nullopt),
                 expected);
    }

    void moved()
    {
        const geo::Rect b(100, 100, 200, 100);
        QCOMPARE(BoxOverlay::moved(b, {50, -20}, QSizeF(1000, 500)), geo::Rect(150, 80, 200, 100));
        // Each axis is held on its own and the size never changes: x stops at 0, y at 500 - 100 =
        // 400.
        QCOMPARE(BoxOverlay::moved(b, {-500, 900}, QSizeF(1000, 500)), geo::Rect(0, 400, 200, 100));
        QCOMPARE(BoxOverlay::moved(b, {5000, -5000}, QSizeF(1000, 500)), geo::Rect(800, 0, 200, 100));
    }

    // Crop: the press on a handle resizes, inside the box moves it; nothing draws a new box.
    void cropGestures()
    {
        StageFixture f(BoxOverlay::Kind::crop);
        int changes = 0;
        // Connected before setBoxes, so the count of 2 below covers that call as well as both
        // gestures.
        QObject::connect(f.overlay.get(), &BoxOverlay::boxesChanged, [&] { ++changes; });
        f.overlay->setBoxes({geo::Rect(100, 100, 400, 200)});
        f.overlay->aspect = 2.0;
        f.overlay->press(StageFixture::at(504, 200)); // 4 points from the right handle
        // The edge goes to the pointer itself, without keeping the 4 points it was off by: 600 -
        // 100 = 500 wide, and the aspect of 2 makes it 250 high. The y of 10 plays no part.
        f.overlay->drag(StageFixture::at(600, 10));
        f.overlay->release();
        QCOMPARE(f.overlay->boxes().first(), geo::Rect(100, 100, 500, 250));
        f.overlay->press(StageFixture::at(300, 200));
        // The 1700 pixels asked for are cut to what fits: the left edge stops at 1000 - 500 = 500.
        f.overlay->drag(StageFixture::at(2000, 200));
        f.overlay->release();
        QCOMPARE(f.overlay->boxes().first(), geo::Rect(500, 100, 500, 250));
        QCOMPARE(changes, 2);
        bool drawn = false;
        QObject::connect(f.overlay.get(), &BoxOverlay::boxDrawn, [&](const geo::Rect &) { drawn = true; });
        // Outside the box, which now spans x 500 to 1000 and y 100 to 350, so the press takes hold
        // of nothing.
        f.overlay->press(StageFixture::at(50, 450));
        f.overlay->drag(StageFixture::at(90, 480));
        f.overlay->release();
        QVERIFY(!drawn);
        // The crop box can't be deleted, and the call says so by returning false.
        QVERIFY(!f.overlay->deleteSelected());
    }

    // Redact: a drag on empty picture draws (boxes over 4 pixels each way only); a hidden box lets clicks
    // through; the selected box's handle wins over a box on top; delete removes the selection.
    void redactGestures()
    {
        StageFixture f(BoxOverlay::Kind::redact);
        QList<geo::Rect> drawn;
        int selections = 0;
        QObject::connect(f.overlay.get(), &BoxOverlay::boxDrawn, [&](const geo::Rect &r) { drawn << r; });
        QObject::connect(f.overlay.get(), &BoxOverlay::selectionChanged, [&] { ++selections; });
        f.overlay->press(StageFixture::at(10, 10));
        f.overlay->drag(StageFixture::at(60, 40));
        f.overlay->release();
        f.overlay->press(StageFixture::at(10, 10));
        // 4 wide and 50 high: one side that isn't over 4 is enough to drop the drag.
        f.overlay->drag(StageFixture::at(14, 60));
        f.overlay->release();
        QCOMPARE(drawn, QList<geo::Rect>{geo::Rect(10, 10, 50, 30)});
        QVERIFY(f.overlay->boxes().isEmpty()); // the overlay never adds a box itself

        // The boxes overlap from x = 250 to 300, and the later one lies on top; both presses below
        // fall in that overlap.
        f.overlay->setBoxes({geo::Rect(100, 100, 200, 200), geo::Rect(250, 100, 200, 200)});
        f.overlay->shown = [](int i) { return i == 0; };
        f.overlay->press(StageFixture::at(280, 150)); // box 1 is hidden: box 0 below takes it
        f.overlay->release();
        QCOMPARE(f.overlay->selected(), 0);
        // Box 1 is shown again and would take a press here, so the next one really tests that the
        // selected box's handle comes first.
        f.overlay->shown = [](int) { return true; };
        f.overlay->press(StageFixture::at(300, 200)); // box 0's right handle, under box 1
        f.overlay->drag(StageFixture::at(320, 200));
        f.overlay->release();
        QCOMPARE(f.overlay->selected(), 0);
        QCOMPARE(f.overlay->boxes().first(), geo::Rect(100, 100, 220, 200));
        // What was box 1 is now box 0, but the selection is cleared rather than passed on to it,
        // so a second delete finds nothing.
        QVERIFY(f.overlay->deleteSelected());
        QCOMPARE(f.overlay->boxes().size(), 1);
        QCOMPARE(f.overlay->selected(), std::nullopt);
        QVERIFY(!f.overlay->deleteSelected());
        // A lower bound only, so that an extra signal doesn't fail the test.
        QVERIFY(selections >= 3);
    }

    // Without a display size nothing is drawn and presses start nothing.
    void unknownSize()
    {
        auto stage = std::make_unique<VideoStage>(QStringLiteral("/nonexistent/film.mp4"));
        BoxOverlay overlay(BoxOverlay::Kind::redact);
        // The overlay has a size but the stage was never told the picture's, so there is no scale
        // to map with. The drag itself is long enough to draw a box otherwise.
        overlay.resize(300, 200);
        overlay.stage = stage.get();
        bool drawn = false;
        QObject::connect(&overlay, &BoxOverlay::boxDrawn, [&](const geo::Rect &) { drawn = true; });
        overlay.press({10, 10});
        overlay.drag({100, 100});
        overlay.release();
        QVERIFY(!drawn);
    }

    void splitTimeline_data()
    {
        QTest::addColumn<double>("duration");
        QTest::addColumn<QList<double>>("splits");
        QTest::addColumn<geo::Point>("click");
        QTest::addColumn<int>("removes"); // -1: none
        QTest::addColumn<double>("seeks"); // -1: none
        // A 218 × 64 view: the strip is (9, 0, 200, 46), the handle band y ≥ 46.
        QTest::newRow("seek in the strip") << 10.0 << QList<double>{} << geo::Point(109, 20) << -1 << 5.0;
        QTest::newRow("left of the strip") << 10.0 << QList<double>{} << geo::Point(2, 20) << -1 << 0.0;
        QTest::newRow("right of the strip") << 10.0 << QList<double>{} << geo::Point(217, 20) << -1 << 10.0;
        // The split at 5 s sits at x = 9 + 100 = 109, and a click 9 points from that centre still
        // hits its handle.
        QTest::newRow("handle edge still removes") << 10.0 << QList<double>{5.0} << geo::Point(118, 50) << 0 << -1.0;
        // The centres are at 109 and 119. The click at 116 is nearer the second, but the first
        // handle that holds it wins.
        QTest::newRow("overlapping handles: lower index") << 10.0 << QList<double>{5.0, 5.5} << geo::Point(116, 60) << 0 << -1.0;
        // (50 - 9) / 200 × 10 = 2.05: below the strip, a click that hits no handle seeks just as
        // one in the strip does.
        QTest::newRow("band without a handle seeks") << 10.0 << QList<double>{5.0} << geo::Point(50, 60) << -1 << 2.05;
        QTest::newRow("no duration: nothing") << 0.0 << QList<double>{} << geo::Point(109, 20) << -1 << -1.0;
        // Without a duration each split is placed at the strip's left end, x = 9, so this one can
        // still be removed from there.
        QTest::newRow("no duration: handles at the left") << 0.0 << QList<double>{4.0} << geo::Point(12, 55) << 0 << -1.0;
    }
    void splitTimeline()
    {
        QFETCH(double, duration);
        QFETCH(QList<double>, splits);
        QFETCH(geo::Point, click);
        QFETCH(int, removes);
        QFETCH(double, seeks);
        const geo::Rect bounds(0, 0, 218, 64);
        // The 9 points left free on either side give handles at the very start and end room within
        // the view.
        QCOMPARE(SplitTimeline::strip(bounds), geo::Rect(9, 0, 200, 46));
        const SplitTimeline::Click c = SplitTimeline::click(bounds, duration, splits, click);
        // No index or time is ever -1, so it can stand for an empty result in both comparisons.
        QCOMPARE(c.remove.value_or(-1), removes);
        QVERIFY(std::abs(c.seek.value_or(-1) - seeks) < 1e-9);
    }

    void thumbnails()
    {
        const geo::Rect strip(9, 0, 240, 46);
        // 240 / 12 = 20 points for each cell, so the fourth starts at 9 + 3 × 20 = 69.
        QCOMPARE(ThumbnailRow::cell(strip, 3, 12), geo::Rect(69, 0, 20, 46));
        // Covering a 20 × 46 cell with a 320 × 240 frame: 61.3 wide, cut off on both sides.
        const geo::Rect filled = ThumbnailRow::placed(geo::Rect(69, 0, 20, 46), QSizeF(320, 240), ThumbnailRow::Fit::fill);
        QCOMPARE(filled.height(), 46.0);
        QVERIFY(filled.minX() < 69 && filled.maxX() > 89);
        QCOMPARE(filled.midX(), 79.0);
        // The range strip's: fitted into the cell widened by its width on either side.
        QCOMPARE(ThumbnailRow::placed(geo::Rect(100, 0, 40, 30), QSizeF(320, 240), ThumbnailRow::Fit::wide),
                 geo::Rect(100, 0, 40, 30));
        // 30 high makes this frame about 53 wide: more than the cell's 40 but within the widened
        // 120, so the height still decides.
        QCOMPARE(ThumbnailRow::placed(geo::Rect(100, 0, 40, 30), QSizeF(1600, 900), ThumbnailRow::Fit::wide).height(), 30.0);
    }

    void rangeStrip_data()
    {
        QTest::addColumn<std::optional<int>>("selected");
        QTest::addColumn<double>("pressX");
        QTest::addColumn<double>("dragX");
        QTest::addColumn<QList<double>>("seeks");
        QTest::addColumn<QList<double>>("range"); // the reported range, empty: none
        // A 100-point strip over 10 s with ranges (2, 6) and (7, 7.5).
        QTest::newRow("no selection seeks, also on a range") << std::optional<int>() << 20.0 << 30.0 << QList<double>{2, 3}
                                                             << QList<double>{};
        // 4 points from the edge at 20 still grabs it. The press on an edge seeks nowhere; only
        // the drag reports a time, so one seek is expected.
        QTest::newRow("start edge drag, follows too") << std::optional<int>(0) << 24.0 << 10.0 << QList<double>{1}
                                                      << QList<double>{1, 6};
        // The edge stops at 6 - 0.1 = 5.9, but the seek goes on following the pointer to 9.
        QTest::newRow("start stops 0.1 before the end") << std::optional<int>(0) << 20.0 << 90.0 << QList<double>{9}
                                                        << QList<double>{5.9, 6};
        QTest::newRow("end stops 0.1 after the start") << std::optional<int>(0) << 60.0 << 0.0 << QList<double>{0}
                                                       << QList<double>{2, 2.1};
        // Past the strip's right end the time is held to the duration, 10, for the seek and the
        // range alike.
        QTest::newRow("end beyond the strip") << std::optional<int>(0) << 56.0 << 500.0 << QList<double>{10} << QList<double>{2, 10};
        // The edges are at 70 and 75, both within reach of 73. The start is taken although the end
        // is nearer.
        QTest::newRow("narrow range: start wins") << std::optional<int>(1) << 73.0 << 71.0 << QList<double>{7.1}
                                                  << QList<double>{7.1, 7.5};
        // An index with no range behind it behaves like no selection.
        QTest::newRow("invalid selection") << std::optional<int>(5) << 20.0 << 30.0 << QList<double>{2, 3} << QList<double>{};
    }
    void rangeStrip()
    {
        QFETCH(std::optional<int>, selected);
        QFETCH(double, pressX);
        QFETCH(double, dragX);
        QFETCH(QList<double>, seeks);
        QFETCH(QList<double>, range);
        RangeStrip strip;
        strip.resize(100, 40);
        strip.setDuration(10);
        strip.setRanges({{2, 6}, {7, 7.5}});
        strip.setSelected(selected);
        QList<double> heard;
        // Overwritten by each report, so it holds the last range of the gesture, while the seeks
        // are all kept in order.
        std::optional<RangeStrip::Range> reported;
        QObject::connect(&strip, &ThumbnailStrip::seekRequested, [&](double t) { heard << t; });
        QObject::connect(&strip, &RangeStrip::rangeRequested, [&](RangeStrip::Range r) { reported = r; });
        strip.press({pressX, 20});
        strip.drag({dragX, 20});
        strip.release();
        // Comes before the loop because a failed compare leaves the test, which keeps the index
        // below within both lists.
        QCOMPARE(heard.size(), seeks.size());
        for (int i = 0; i < seeks.size(); ++i)
            QVERIFY2(std::abs(heard[i] - seeks[i]) < 1e-9, qPrintable(QString::number(heard[i])));
        // Makes sure that a report and an expected range come together before the range's two
        // values are read.
        QCOMPARE(reported.has_value(), !range.isEmpty());
        if (reported) {
            QVERIFY(std::abs(reported->first - range[0]) < 1e-9);
            QVERIFY(std::abs(reported->second - range[1]) < 1e-9);
        }
    }

    // Zero duration: everything at the left edge, time 0 reported.
    void rangeStripWithoutDuration()
    {
        RangeStrip strip;
        strip.resize(100, 40);
        QList<double> heard;
        QObject::connect(&strip, &ThumbnailStrip::seekRequested, [&](double t) { heard << t; });
        strip.press({70, 20});
        strip.drag({90, 20});
        // The press and the drag are both still reported, each as time 0, with no division by the
        // zero duration.
        QCOMPARE(heard, (QList<double>{0, 0}));
        QCOMPARE(RangeStrip::x(geo::Rect(0, 0, 100, 40), 0, 5), 0.0);
    }
};

ONDREL_TEST(ViewsTest)
#include "tst_views.moc"
