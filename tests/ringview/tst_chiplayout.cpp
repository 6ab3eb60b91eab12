#include "ringview/chips/chipgeometry.h"
#include "ringview/chips/chipkinds.h"
#include "ringview/chips/chiplayout.h"

#include "chipfixtures.h"
#include "testrunner.h"

#include <QTest>

#include <cmath>
#include <numbers>

namespace {
constexpr double pi = std::numbers::pi;
constexpr double deg = pi / 180;

// An 8-slot ring (icon 52, radius 88, R_out 126) centred in a large area.
RingViewState ring(geo::Point center = {1000, 600}, geo::Rect bounds = {0, 0, 2000, 1200})
{
    RingViewState s;
    s.layout = RingLayout(8);
    s.ringCenter = center;
    s.placementBounds = bounds;
    return s;
}

QList<WindowChip> windows(int n)
{
    QList<WindowChip> c;
    for (int i = 0; i < n; ++i)
        c.append(fixtures::window(QStringLiteral("w%1").arg(i), quint32(i + 1)));
    return c;
}

QList<WindowChip> files(int n)
{
    QList<WindowChip> c;
    for (int i = 0; i < n; ++i)
        c.append(fixtures::file(QStringLiteral("/tmp/f%1").arg(i)));
    return c;
}

bool allInside(const RingViewState &s, const geo::Rect &b)
{
    for (const WindowChip &c : s.chips)
        if (!b.contains(c.frame))
            return false;
    return true;
}

std::optional<int> moreOf(const WindowChip &c)
{
    return ChipKinds::moreCount(c);
}
} // namespace

class ChipLayoutTest final : public QObject {
    Q_OBJECT

private slots:
    void overflowLimits_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("count");
        QTest::addColumn<WindowLayout>("setting");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("more");
        QTest::addColumn<WindowLayout>("used");
        QTest::newRow("9 windows fit") << "window" << 9 << WindowLayout::arc << 9 << 0 << WindowLayout::arc;
        QTest::newRow("10 windows fold") << "window" << 10 << WindowLayout::arc << 9 << 2 << WindowLayout::arc;
        QTest::newRow("25 files") << "file" << 25 << WindowLayout::arc << 20 << 6 << WindowLayout::arc;
        QTest::newRow("files ignore column setting") << "file" << 3 << WindowLayout::column << 3 << 0 << WindowLayout::arc;
        QTest::newRow("10 windows in a column") << "window" << 10 << WindowLayout::column << 10 << 0 << WindowLayout::column;
        QTest::newRow("windows, off") << "window" << 3 << WindowLayout::off << 3 << 0 << WindowLayout::column;
        QTest::newRow("desktops, off: arc") << "desktop" << 3 << WindowLayout::off << 3 << 0 << WindowLayout::arc;
        QTest::newRow("desktops, column") << "desktop" << 3 << WindowLayout::column << 3 << 0 << WindowLayout::column;
        QTest::newRow("access chip, arc setting") << "access" << 1 << WindowLayout::arc << 1 << 0 << WindowLayout::column;
    }
    void overflowLimits()
    {
        QFETCH(QString, kind);
        QFETCH(int, count);
        QFETCH(WindowLayout, setting);
        QFETCH(int, shown);
        QFETCH(int, more);
        QFETCH(WindowLayout, used);
        RingViewState s = ring();
        s.windowLayout = setting;
        QList<WindowChip> chips = kind == "window" ? windows(count) : kind == "file" ? files(count) : QList<WindowChip>{};
        for (int i = 0; kind == "desktop" && i < count; ++i)
            chips.append(fixtures::desktop(i));
        if (kind == "access")
            chips.append(fixtures::access());
        s.selectedChip = 2;
        ChipLayout::show(s, chips, 2, false);
        QCOMPARE(s.chips.size(), shown);
        QCOMPARE(s.activeLayout, used);
        QCOMPARE(s.chipsApp, std::optional<int>(2));
        QVERIFY(!s.selectedChip);
        QCOMPARE(moreOf(s.chips.last()), more ? std::optional<int>(more) : std::nullopt);
        for (const WindowChip &c : s.chips)
            QVERIFY(!c.frame.isEmpty());
    }

    void arcRadiusAndGrowth_data()
    {
        QTest::addColumn<bool>("thumbnails");
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("radius");
        // R_out 126, + 26, + half the larger chip side.
        QTest::newRow("thumbnails") << true << 2 << 200.0;
        QTest::newRow("icons") << false << 2 << 172.0;
        QTest::newRow("many icons grow") << false << 9 << 0.0;
    }
    void arcRadiusAndGrowth()
    {
        QFETCH(bool, thumbnails);
        QFETCH(int, count);
        QFETCH(double, radius);
        RingViewState s = ring();
        s.showsThumbnails = thumbnails;
        s.chips = windows(count);
        QVERIFY(ChipLayout::placeArc(s, 0));
        if (radius > 0) {
            QCOMPARE(s.arcRadius, radius);
            return;
        }
        // Nine windows at 172 spread wider than 150°: the radius grows, and the spread then fits.
        QVERIFY(s.arcRadius > 172);
        double lo = 10, hi = -10;
        for (const WindowChip &c : s.chips) {
            lo = std::min(lo, c.angle);
            hi = std::max(hi, c.angle);
        }
        const QList<double> at172 = ChipGeometry::arcAngles(9, pi / 2, 172, {40, 40});
        const double before = *std::max_element(at172.begin(), at172.end()) - *std::min_element(at172.begin(), at172.end());
        QVERIFY(before > 150 * deg);
        QVERIFY2(hi - lo < before && hi - lo <= 150 * deg * 1.02, qPrintable(QString::number((hi - lo) / deg)));
    }

    void oneAndTwoChipsOnTheArc()
    {
        RingViewState s = ring();
        ChipLayout::show(s, files(1), 2, false); // slot 2 of 8 points right
        QCOMPARE(s.chips[0].angle, 0.0);
        QCOMPARE(s.chips[0].frame.center().y, 600.0);
        ChipLayout::show(s, files(2), 2, false);
        QCOMPARE(s.chips[0].angle, 0.0);
        QVERIFY(s.chips[1].angle < 0); // clockwise of the first
        QVERIFY(s.chips[0].halfSpan > 0 && s.chips[1].halfSpan > 0);
    }

    // The fan turns in 6° steps, counter-clockwise first, until it fits under the top edge.
    void centreAnglesTurnAwayFromEdges_data()
    {
        QTest::addColumn<geo::Rect>("bounds");
        QTest::addColumn<double>("turn"); // degrees; NaN: no fit, the column is used
        // One 40-point chip at radius 172 above the ring (centre y 600) reaches y 792; a top edge at 785
        // needs a turn of at least 16.4°: the first fitting centre is +18°.
        QTest::newRow("top edge") << geo::Rect(0, 0, 2000, 785) << 18.0;
        // The same with a left edge that stops the counter-clockwise turn: −18°.
        QTest::newRow("top and left edges") << geo::Rect(960, 0, 1040, 785) << -18.0;
        QTest::newRow("straight up fits") << geo::Rect(0, 0, 2000, 1200) << 0.0;
        QTest::newRow("no room anywhere") << geo::Rect(870, 470, 260, 260) << qQNaN();
    }
    void centreAnglesTurnAwayFromEdges()
    {
        QFETCH(geo::Rect, bounds);
        QFETCH(double, turn);
        RingViewState s = ring({1000, 600}, bounds);
        ChipLayout::show(s, files(1), 0, false);
        if (std::isnan(turn)) {
            QCOMPARE(s.activeLayout, WindowLayout::column);
            return;
        }
        QCOMPARE(s.activeLayout, WindowLayout::arc);
        QVERIFY(std::abs(s.chips[0].angle - (pi / 2 + turn * deg)) < 1e-9);
        QVERIFY(allInside(s, bounds));
    }

    void inOrderRunsCounterClockwiseToClockwise()
    {
        RingViewState s = ring();
        QList<WindowChip> apps;
        for (int i = 0; i < 5; ++i)
            apps.append(fixtures::app(QStringLiteral("a%1").arg(i)));
        ChipLayout::show(s, apps, 0, true);
        QCOMPARE(s.activeLayout, WindowLayout::arc);
        for (int i = 1; i < 5; ++i)
            QVERIFY(s.chips[i].angle < s.chips[i - 1].angle);
        // The same in a column: chip 0 on top.
        s.windowLayout = WindowLayout::column;
        ChipLayout::show(s, windows(4), 0, true);
        for (int i = 1; i < 4; ++i)
            QVERIFY(s.chips[i].frame.minY() < s.chips[i - 1].frame.minY());
    }

    // Which column candidate wins for an app at the top, right and bottom of the ring, in the open and
    // against the screen's right edge. Row 0's frame is checked.
    void columnCandidates_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<geo::Rect>("bounds");
        QTest::addColumn<geo::Rect>("row0");
        const double cx = 1000, cy = 600, rOut = 126;
        const geo::Rect open(0, 0, 2000, 1200);
        // Top: vertical column above, centred on the icon (ix = cx).
        QTest::newRow("top") << 0 << open << geo::Rect(cx - 120, cy + rOut + 12, 240, 28);
        // Right (a = 0): side column to the right, row 0 at the icon's height.
        QTest::newRow("right") << 2 << open << geo::Rect(cx + rOut + 12, cy - 14, 240, 28);
        // Bottom: below the ring.
        QTest::newRow("bottom") << 4 << open << geo::Rect(cx - 120, cy - rOut - 12 - 28, 240, 28);
        // Left (a = −π): side column to the left (sin −π is a hair below 0, so its rows grow upward).
        QTest::newRow("left") << 6 << open << geo::Rect(cx - rOut - 12 - 240, cy - 14, 240, 28);
        // Right, with the screen edge 200 points right of the centre: the side column slid back would
        // cover the ring, so the column goes above, centred on the icon (x 968) and slid left by 8.
        QTest::newRow("right at the edge") << 2 << geo::Rect(0, 0, cx + 200, 1200)
                                          << geo::Rect(cx + 88 - 120 - 8, cy + rOut + 12, 240, 28);
        // Top, with the top edge just above the ring: the column above cannot stay clear; the side
        // column on the right (c ≥ 0) grows downward from the icon's height.
        QTest::newRow("top at the edge") << 0 << geo::Rect(0, 0, 2000, cy + 140)
                                        << geo::Rect(cx + rOut + 12, cy + 88 - 14, 240, 28);
        // Bottom, with the bottom edge just below the ring: the side column on the right, growing upward.
        QTest::newRow("bottom at the edge") << 4 << geo::Rect(0, cy - 140, 2000, 1200)
                                           << geo::Rect(cx + rOut + 12, cy - 88 - 14, 240, 28);
        // Left, with the screen edge 200 points left of the centre: the side column slid back would cover
        // the ring; below comes first (sin < 0), centred on the icon (x = cx − 88 − 120), slid right by 8.
        QTest::newRow("left at the edge") << 6 << geo::Rect(cx - 200, 0, 2000, 1200)
                                         << geo::Rect(cx - 200, cy - rOut - 12 - 28, 240, 28);
    }
    void columnCandidates()
    {
        QFETCH(int, slot);
        QFETCH(geo::Rect, bounds);
        QFETCH(geo::Rect, row0);
        RingViewState s = ring({1000, 600}, bounds);
        s.windowLayout = WindowLayout::column;
        ChipLayout::show(s, windows(3), slot, false);
        QCOMPARE(s.activeLayout, WindowLayout::column);
        const geo::Rect f = s.chips[0].frame;
        QVERIFY2(std::abs(f.minX() - row0.minX()) < 1e-9 && std::abs(f.minY() - row0.minY()) < 1e-9,
                 qPrintable(QStringLiteral("row 0 at %1, %2").arg(f.minX()).arg(f.minY())));
        QVERIFY(allInside(s, bounds));
        // Rows are 5 points apart.
        QCOMPARE(std::abs(s.chips[1].frame.minY() - f.minY()), 33.0);
    }

    // A column taller than the area keeps every row on screen: the rows that fit, the last one a
    // "more" row counting the rest.
    void tallColumnStaysReachable()
    {
        const geo::Rect bounds(0, 0, 2000, 600);
        RingViewState s = ring({1000, 300}, bounds);
        s.windowLayout = WindowLayout::column;
        ChipLayout::show(s, windows(40), 2, false);
        const int fit = ChipLayout::rowsThatFit(600, 28); // 18 rows of 28 with 5 between
        QCOMPARE(fit, 18);
        QCOMPARE(s.chips.size(), fit);
        QCOMPARE(moreOf(s.chips.last()), std::optional<int>(40 - 17));
        QVERIFY(allInside(s, bounds));
        // A column that fits is untouched.
        ChipLayout::show(s, windows(18), 2, false);
        QCOMPARE(s.chips.size(), 18);
        QVERIFY(!moreOf(s.chips.last()));
    }

    void hideAndEmptyShow()
    {
        RingViewState s = ring();
        ChipLayout::show(s, files(3), 1, false);
        QCOMPARE(s.activeLayout, WindowLayout::arc);
        const double radius = s.arcRadius;
        s.selectedChip = 1;
        ChipLayout::show(s, {}, 1, false);
        QVERIFY(s.chips.isEmpty());
        QVERIFY(!s.chipsApp && !s.selectedChip);
        QCOMPARE(s.activeLayout, WindowLayout::arc);
        QCOMPARE(s.arcRadius, radius);
        ChipLayout::hide(s);
        QCOMPARE(ChipLayout::chipsBounds(s), geo::Rect());
    }
};

ONDREL_TEST(ChipLayoutTest)
#include "tst_chiplayout.moc"
