/*
 * Checks the arithmetic behind chip placement without any ring state: plain numbers go in, and
 * angles, offsets, distances or rectangles come out. Angles are radians that grow
 * counter-clockwise, with y pointing up. The fan tests build on one another: arcAngles spaces
 * chips just far enough apart for tooClose to accept them, and halfSpan is half of such a step.
 * The remaining tests cover sliding into bounds, the magnify curve, picture scaling and how far
 * items lean away from a gap.
 */
#include "ringview/chips/chipgeometry.h"

#include "testrunner.h"

#include <QTest>

#include <cmath>
#include <numbers>

namespace {
constexpr double pi = std::numbers::pi;
// The unequal sides matter: a mix-up of width and height would change the results, which the
// square icon size could not show.
const geo::Size thumb{96, 60};
const geo::Size icon{40, 40};
// Absolute tolerance for results such as −28.8 that binary fractions cannot hold exactly.
bool near(const geo::Rect &a, const geo::Rect &b)
{
    return std::abs(a.minX() - b.minX()) < 1e-9 && std::abs(a.minY() - b.minY()) < 1e-9 &&
           std::abs(a.width() - b.width()) < 1e-9 && std::abs(a.height() - b.height()) < 1e-9;
}
}

class ChipGeometryTest final : public QObject {
    Q_OBJECT

private slots:
    // Index 0 sits on the base angle, odd indices go clockwise (smaller angles) and even ones
    // counter-clockwise. Five chips therefore stand from left to right as 4, 2, 0, 1, 3. No chips
    // give an empty list, and a single chip gets the base angle unchanged.
    void fanStartsAtBaseAndAlternatesClockwiseFirst()
    {
        QCOMPARE(ChipGeometry::arcAngles(0, 1, 200, thumb).size(), 0);
        QCOMPARE(ChipGeometry::arcAngles(1, 1.2, 200, thumb), QList<double>{1.2});
        const QList<double> a = ChipGeometry::arcAngles(5, pi / 2, 200, thumb);
        QCOMPARE(a.size(), 5);
        QCOMPARE(a[0], pi / 2);
        QVERIFY(a[1] < a[0] && a[3] < a[1]); // clockwise side
        QVERIFY(a[2] > a[0] && a[4] > a[2]); // counter-clockwise side
        // Symmetric about the top, and neighbours exactly clear of each other.
        QVERIFY(std::abs((a[0] - a[1]) - (a[2] - a[0])) < 1e-6);
        for (int k : {1, 2})
            QVERIFY(!ChipGeometry::tooClose(a[0], a[k], 200, thumb));
        // Moving chip 1 by a millionth of a radian towards chip 0 is already too close, so the fan
        // uses the smallest step that is clear.
        QVERIFY(ChipGeometry::tooClose(a[0], a[1] + 1e-6, 200, thumb));
        // An even count puts the extra chip clockwise.
        const QList<double> b = ChipGeometry::arcAngles(4, 0, 172, icon);
        QVERIFY(b[1] < 0 && b[2] > 0 && b[3] < b[1]);
    }

    void tooCloseNeedsTwelvePointsOnEitherAxis()
    {
        // Straight above the centre at radius 200, two 40-point chips: the horizontal clearance decides.
        const double r = 200;
        // Both chips stand at the same height, so only the horizontal gap can separate them. A
        // chord of 52 at radius 200 gives 2 · asin(0.13), about 0.2607 rad or 14.9°, and leaves 52
        // − 40 = 12 between the chips, which still counts as clear. The 1e-4 rad taken off below
        // costs about 0.02 points and is enough to fail.
        const double gap12 = 2 * std::asin((40 + 12) / (2.0 * r)); // chord of 52 points across the top
        QVERIFY(!ChipGeometry::tooClose(pi / 2 + gap12 / 2, pi / 2 - gap12 / 2, r, icon));
        QVERIFY(ChipGeometry::tooClose(pi / 2 + gap12 / 2 - 1e-4, pi / 2 - gap12 / 2, r, icon));
    }

    // The second argument is the fan's centre angle. A chip below it probes clockwise (−1); a chip
    // exactly on it counts as the upper side and probes counter-clockwise (+1).
    void halfSpanProbesAwayFromTheCentre()
    {
        const double below = ChipGeometry::halfSpan(1.0, 1.2, 200, thumb);
        QCOMPARE(below, ChipGeometry::clearStep(1.0, -1, 200, thumb) / 2);
        const double above = ChipGeometry::halfSpan(1.2, 1.2, 200, thumb);
        QCOMPARE(above, ChipGeometry::clearStep(1.2, +1, 200, thumb) / 2);
    }

    // The result is the offset to apply, not the moved rectangle. In the tall case, y −30 to 120
    // gives +30 for the lower end and −20 for the upper, so 10. Correcting one after the other
    // would give +30, then −50, so −20.
    void slideCorrectsBothSidesFromTheUnmovedGroup()
    {
        const geo::Rect b(0, 0, 100, 100);
        QCOMPARE(ChipGeometry::slideInto({90, 10, 20, 20}, b), geo::Point(-10, 0));
        QCOMPARE(ChipGeometry::slideInto({-5, -7, 20, 20}, b), geo::Point(5, 7));
        // Taller than the bounds, sticking out at both ends: both corrections add up.
        QCOMPARE(ChipGeometry::slideInto({10, -30, 20, 150}, b), geo::Point(0, 30 - 20));
        QCOMPARE(ChipGeometry::boxDistance({10, 10, 10, 10}, {15, 15}), 0.0);
        // The nearest corner is (20, 20), which leaves 3 across and 4 up, so 5. A point inside the
        // box has distance 0.
        QCOMPARE(ChipGeometry::boxDistance({10, 10, 10, 10}, {23, 24}), 5.0);
    }

    void magnifyCurve_data()
    {
        QTest::addColumn<double>("elapsed");
        QTest::addColumn<bool>("reduce");
        QTest::addColumn<double>("t");
        QTest::newRow("start") << 0.0 << false << 0.0;
        QTest::newRow("before start") << -1.0 << false << 0.0;
        // 0.875 is 1 − 0.5³: the curve starts fast and slows down towards its end at 0.1.
        QTest::newRow("half way") << 0.05 << false << 0.875;
        QTest::newRow("done") << 0.1 << false << 1.0;
        QTest::newRow("long after") << 3.0 << false << 1.0;
        QTest::newRow("reduced motion") << 0.0 << true << 1.0;
    }
    void magnifyCurve()
    {
        QFETCH(double, elapsed);
        QFETCH(bool, reduce);
        QFETCH(double, t);
        // QCOMPARE compares doubles relative to their size, so an expected 0 is met only by an
        // exact 0. The value before the start must be clamped, not merely small.
        QCOMPARE(ChipGeometry::magnifyProgress(elapsed, reduce), t);
    }

    void aspectFillCoversAndCentres()
    {
        // The larger scale wins so that no part of the card stays empty: 96 / 1000 against 96 /
        // 1600. The width becomes 153.6, and half of the surplus 57.6 goes to each side, hence x =
        // −28.8.
        const geo::Rect r = ChipGeometry::aspectFill({1600, 1000}, {0, 0, 96, 96});
        QVERIFY(near(r, geo::Rect(-28.8, 0, 153.6, 96)));
        // A tall picture in a wide card: as wide as the card, cut at top and bottom.
        QVERIFY(near(ChipGeometry::aspectFill({100, 200}, {10, 10, 40, 20}), geo::Rect(10, -20, 40, 80)));
        QCOMPARE(ChipGeometry::lerp({0, 0, 10, 10}, {10, 20, 30, 50}, 0.5), geo::Rect(5, 10, 20, 30));
    }

    // Distances count from 1 before the gap and from 0 after it, so index gap − 1 leans +0.25 and
    // index gap −0.25. The lean fades over three items on each side and is then 0. In a ring of
    // two, slot 1 is one step away either way; the backward side wins, giving 0.25 instead of
    // −0.14.
    void lean_data()
    {
        QTest::addColumn<int>("i");
        QTest::addColumn<int>("gap");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("circular");
        QTest::addColumn<double>("lean");
        // 8 slots, gap at 0: 7, 6, 5 lean back (counter-clockwise), 0, 1, 2 forward.
        QTest::newRow("ring 7") << 7 << 0 << 8 << true << 0.25;
        QTest::newRow("ring 6") << 6 << 0 << 8 << true << 0.14;
        QTest::newRow("ring 5") << 5 << 0 << 8 << true << 0.06;
        QTest::newRow("ring 0") << 0 << 0 << 8 << true << -0.25;
        QTest::newRow("ring 1") << 1 << 0 << 8 << true << -0.14;
        QTest::newRow("ring 2") << 2 << 0 << 8 << true << -0.06;
        QTest::newRow("ring 3") << 3 << 0 << 8 << true << 0.0;
        QTest::newRow("ring 4") << 4 << 0 << 8 << true << 0.0;
        // Two slots: equal distances on both sides lean back.
        QTest::newRow("ring of 2") << 1 << 0 << 2 << true << 0.25;
        // On the arc nothing wraps: the far end of the list does not lean.
        QTest::newRow("arc before") << 2 << 3 << 8 << false << 0.25;
        QTest::newRow("arc at gap") << 3 << 3 << 8 << false << -0.25;
        QTest::newRow("arc third after") << 5 << 3 << 8 << false << -0.06;
        QTest::newRow("arc fourth after") << 6 << 3 << 8 << false << 0.0;
        // The same index and gap as "ring 7", which leans 0.25 because the ring wraps around. Here
        // item 7 is seven places after the gap.
        QTest::newRow("arc gap 0, last") << 7 << 0 << 8 << false << 0.0;
    }
    void lean()
    {
        QFETCH(int, i);
        QFETCH(int, gap);
        QFETCH(int, count);
        QFETCH(bool, circular);
        QFETCH(double, lean);
        QCOMPARE(ChipGeometry::lean(i, gap, count, circular), lean);
    }
};

ONDREL_TEST(ChipGeometryTest)
#include "tst_chipgeometry.moc"
