/*
 * Asks ChipHitTest which chip a point belongs to, how chips are ordered by position and where a
 * dragged item would be inserted. Most states are built by hand in arcOf and column, so that the
 * expected limits follow from round numbers; only the magnified test takes its frames from
 * ChipLayout. On an arc the answer depends on angle and distance from the ring's centre, in a
 * column on the distance to each row's box. Both share the rule that points inside the ring hit
 * nothing.
 */
#include "ringview/chips/chiphittest.h"
#include "ringview/chips/chiplayout.h"
#include "ringview/chips/magnifiedpreview.h"

#include "chipfixtures.h"
#include "testrunner.h"

#include <QTest>

#include <cmath>
#include <numbers>

namespace {
constexpr double pi = std::numbers::pi;
// The tests write degrees while the state holds radians; multiply by this wherever an angle enters
// it.
constexpr double deg = pi / 180;
const geo::Point centre{1000, 600};

// An 8-slot ring (R_out 126) with icon chips placed by hand on the arc of radius 172.
RingViewState arcOf(const QList<double> &degrees, double halfSpanDegrees = 5)
{
    RingViewState s;
    s.layout = RingLayout(8);
    s.ringCenter = centre;
    s.placementBounds = {0, 0, 2000, 1200};
    s.activeLayout = WindowLayout::arc;
    s.arcRadius = 172;
    // The chips keep the order of the list and are not sorted by angle, so a test can make list
    // order and screen order differ. Angle and frame are set together and must agree.
    for (double d : degrees) {
        WindowChip c = fixtures::file();
        c.angle = d * deg;
        c.halfSpan = halfSpanDegrees * deg;
        c.frame = geo::Rect::centered({centre.x + 172 * std::cos(c.angle), centre.y + 172 * std::sin(c.angle)}, {40, 40});
        s.chips.append(c);
    }
    return s;
}

geo::Point polar(double degrees, double radius)
{
    return {centre.x + radius * std::cos(degrees * deg), centre.y + radius * std::sin(degrees * deg)};
}

// Two column rows right of the ring, 240 × 28, 5 apart.
RingViewState column()
{
    RingViewState s;
    s.layout = RingLayout(8);
    s.ringCenter = centre;
    s.placementBounds = {0, 0, 2000, 1200};
    s.activeLayout = WindowLayout::column;
    for (int i = 0; i < 2; ++i) {
        WindowChip c = fixtures::window(QStringLiteral("w%1").arg(i));
        // With y pointing up, row 0 covers 600 to 628 and row 1, below it, 567 to 595. The .0
        // makes the expression a double, since braces do not allow a computed int to narrow into
        // one.
        c.frame = {1200, 600.0 - i * 33, 240, 28};
        s.chips.append(c);
    }
    return s;
}
} // namespace

class ChipHitTestTest final : public QObject {
    Q_OBJECT

private slots:
    // With chips 10° apart and half spans of 5°, the spans just touch. A chip is hit up to twice
    // its half span away: 70.5° is 9.5° from the chip at 80° and hits, 69° is 11° away and does
    // not. Outwards the limit is the radius plus half a chip plus the reach, 172 + 20 + 12 = 204.
    // Inwards it is fixed at 126 − 2 = 124 and no reach extends it.
    void arcHits_data()
    {
        QTest::addColumn<QList<double>>("chips");
        QTest::addColumn<double>("angle");
        QTest::addColumn<double>("distance");
        QTest::addColumn<double>("reach");
        QTest::addColumn<int>("hit"); // −1: none
        const QList<double> fan{100, 90, 80};
        QTest::newRow("on the chip") << fan << 90.0 << 172.0 << 12.0 << 1;
        QTest::newRow("nearer angle wins") << fan << 84.0 << 172.0 << 12.0 << 2;
        QTest::newRow("tie: lower index") << fan << 85.0 << 172.0 << 12.0 << 1;
        QTest::newRow("end chip, one pitch out") << fan << 70.5 << 172.0 << 12.0 << 2;
        QTest::newRow("beyond twice the half span") << fan << 69.0 << 172.0 << 12.0 << -1;
        QTest::newRow("at R_out − 2") << fan << 90.0 << 124.0 << 12.0 << 1;
        QTest::newRow("a hair inside") << fan << 90.0 << 123.999 << 48.0 << -1;
        QTest::newRow("outer limit with reach") << fan << 90.0 << 172.0 + 20 + 12 << 12.0 << 1;
        QTest::newRow("past the outer limit") << fan << 90.0 << 172.0 + 20 + 12.5 << 12.0 << -1;
        // A fan across π: −179° is 2° from a chip at 179°.
        QTest::newRow("wraps at π") << QList<double>{170, 179} << -179.0 << 172.0 << 12.0 << 1;
    }
    void arcHits()
    {
        QFETCH(QList<double>, chips);
        QFETCH(double, angle);
        QFETCH(double, distance);
        QFETCH(double, reach);
        QFETCH(int, hit);
        const RingViewState s = arcOf(chips);
        // −1 stands for no hit, because 0 is a valid chip index.
        QCOMPARE(ChipHitTest::chipIndex(s, polar(angle, distance), reach), hit < 0 ? std::nullopt : std::optional(hit));
    }

    // The reach is inclusive: a point exactly 48 to the right of row 0 is hit with a reach of 48.
    // The point inside the ring is 150 from the nearest row, well within the reach of 1000, so
    // only the ring itself can rule it out.
    void columnHitsByBoxDistance()
    {
        RingViewState s = column();
        const geo::Point beside{1200 + 240 + 48, 614}; // 48 right of row 0
        QCOMPARE(ChipHitTest::chipIndex(s, beside, 48), std::optional(0));
        QCOMPARE(ChipHitTest::chipIndex(s, beside, 12), std::nullopt);
        // Halfway between the rows (the 5-point gap): equal distances resolve to the lower index.
        QCOMPARE(ChipHitTest::chipIndex(s, {1300, 597.5}, 12), std::optional(0));
        // y 590 lies inside row 1, so its distance is 0 and it beats row 0, which is 10 away.
        QCOMPARE(ChipHitTest::chipIndex(s, {1300, 590}, 12), std::optional(1));
        // Inside the ring nothing is hit, whatever the reach.
        QCOMPARE(ChipHitTest::chipIndex(s, {1050, 600}, 1000), std::nullopt);
        s.chips.clear();
        QCOMPARE(ChipHitTest::chipIndex(s, beside, 48), std::nullopt);
    }

    void magnifiedChipKeepsTheHit()
    {
        RingViewState s;
        s.layout = RingLayout(8);
        s.ringCenter = centre;
        s.placementBounds = {0, 0, 2000, 1200};
        s.showsThumbnails = true;
        s.windowLayout = WindowLayout::arc;
        QList<WindowChip> w;
        for (int i = 0; i < 3; ++i)
            w.append(fixtures::window(QStringLiteral("w%1").arg(i)));
        ChipLayout::show(s, w, 0, false);
        QCOMPARE(s.activeLayout, WindowLayout::arc);
        // Has to follow show, which resets the selection; the magnified frame below is computed
        // for this chip.
        s.selectedChip = 0;
        const geo::Rect m = MagnifiedPreview::magnifiedFrame(s, 0);
        // Chip 1's own frame lies partly under the magnified one: inside M the selected chip wins.
        const geo::Rect f1 = s.chips[1].frame;
        const geo::Rect overlap = m.intersected(f1);
        // If the two frames did not overlap, the next check would say nothing about which chip has
        // priority.
        QVERIFY(!overlap.isEmpty());
        QCOMPARE(ChipHitTest::chipIndex(s, overlap.center(), 24), std::optional(0));
        // Just outside M (within reach): the neighbour whose frame holds the point, else the selected one.
        const geo::Point outsideOnF1{m.minX() - 1, std::clamp(f1.midY(), m.minY() + 1, m.maxY() - 1)};
        if (f1.contains(outsideOnF1))
            QCOMPARE(ChipHitTest::chipIndex(s, outsideOnF1, 24), std::optional(1));
        QCOMPARE(ChipHitTest::chipIndex(s, {m.midX(), m.maxY() + 10}, 24), std::optional(0));
    }

    void keyOrderAndNearest()
    {
        RingViewState s = arcOf({80, 100, 90});
        // On the arc the order runs from the largest angle to the smallest, so from left to right
        // at the top: 100°, 90°, 80° are indices 1, 2, 0.
        QCOMPARE(ChipHitTest::keyOrder(s), (QList<int>{1, 2, 0}));
        s.chipsApp = 0; // the top slot: the chip at 90° is nearest
        // The result is an index into chips, not a position in the key order: the chip at 90° was
        // added last.
        QCOMPARE(ChipHitTest::nearestApp(s), std::optional(2));
        RingViewState c = column();
        // After the swap chip 1 is the upper row, and a column is ordered from the top down
        // whatever the list order.
        std::swap(c.chips[0].frame, c.chips[1].frame);
        QCOMPARE(ChipHitTest::keyOrder(c), (QList<int>{1, 0}));
        c.chipsApp.reset();
        QCOMPARE(ChipHitTest::nearestApp(c), std::nullopt);
        // Empty answers for no chips.
        RingViewState none;
        QVERIFY(ChipHitTest::keyOrder(none).isEmpty());
        QCOMPARE(ChipHitTest::memberChipCount(none), 0);
        QCOMPARE(ChipHitTest::arcInsertion(none, {0, 0}), 0);
    }

    void insertionSkipsTheMoreChip()
    {
        RingViewState s = arcOf({100, 90, 80, 70});
        s.chips[3] = fixtures::more(4);
        // The replaced chip brings no position from arcOf, so its angle is set again to stay at
        // the end of the fan.
        s.chips[3].angle = 70 * deg;
        QCOMPARE(ChipHitTest::memberChipCount(s), 3);
        // The insertion index equals the number of member chips at a larger angle: 100° and 90°
        // lie before 85°, so 2. At 60° the point is past the "more" chip as well, yet the answer
        // stops at 3, keeping new items in front of it.
        QCOMPARE(ChipHitTest::arcInsertion(s, polar(85, 200)), 2);
        QCOMPARE(ChipHitTest::arcInsertion(s, polar(60, 200)), 3);
        QCOMPARE(ChipHitTest::arcInsertion(s, polar(120, 200)), 0);
        // Angles are unwrapped next to the first chip: a fan at 179° and a point at −179°.
        RingViewState w = arcOf({179});
        // −179° + 360° = 181°, just 2° from the chip. Left at −179° the point would compare as far
        // clockwise of a chip it lies counter-clockwise of, and the insertion index would land on
        // the wrong side.
        QVERIFY(std::abs(ChipHitTest::arcAngle(w, polar(-179, 200)) - 181 * deg) < 1e-9);
    }
};

ONDREL_TEST(ChipHitTestTest)
#include "tst_chiphittest.moc"
