/*
 * Checks the ring's geometry against worked numbers: how slot count and scale give icon size,
 * radius and overall size, and how an angle maps to a slot and back. The two data-driven tests
 * take their rows from the matching _data slots, while the others state their numbers inline. Each
 * test builds its own layout, so no state passes between them and their order does not matter.
 */
#include "ringview/ringlayout.h"

#include "testrunner.h"

#include <QTest>

#include <cmath>
#include <numbers>

namespace {
constexpr double pi = std::numbers::pi;
}

class RingLayoutTest final : public QObject {
    Q_OBJECT

private slots:
    void workedValues_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("storedCount");
        QTest::addColumn<double>("icon");
        QTest::addColumn<double>("radius");
        QTest::addColumn<double>("size");
        // Zero slots are stored as one, so the layout equals the one-slot row.
        QTest::newRow("0 slots") << 0 << 1.0 << 1 << 52.0 << 88.0 << 268.0;
        QTest::newRow("1 slot") << 1 << 1.0 << 1 << 52.0 << 88.0 << 268.0;
        QTest::newRow("8 slots") << 8 << 1.0 << 8 << 52.0 << 88.0 << 268.0;
        QTest::newRow("9 slots") << 9 << 1.0 << 9 << 46.0 << 88.0 << 262.0;
        // From here the slots no longer fit on the 88 radius: 10 slots at a pitch of 60 (icon 46
        // plus 14) need 600 / 2π = 95.4930. Nine need only 85.94, so that row stays at 88.
        QTest::newRow("10 slots") << 10 << 1.0 << 10 << 46.0 << 95.4930 << 276.9859;
        QTest::newRow("12 slots") << 12 << 1.0 << 12 << 46.0 << 114.5916 << 315.1831;
        QTest::newRow("13 slots") << 13 << 1.0 << 13 << 40.0 << 111.7268 << 303.4535;
        QTest::newRow("20 slots") << 20 << 1.0 << 20 << 40.0 << 171.8873 << 423.7747;
        // The pitch scales but the 88 minimum does not: 8 × (52 + 14) × 1.4 / 2π = 117.6473, below
        // 88 × 1.4 = 123.2.
        QTest::newRow("8 slots at 1.4") << 8 << 1.4 << 8 << 72.8 << 117.6473 << 348.0947;
    }
    void workedValues()
    {
        QFETCH(int, count);
        QFETCH(double, scale);
        QFETCH(int, storedCount);
        QFETCH(double, icon);
        QFETCH(double, radius);
        QFETCH(double, size);
        const RingLayout l(count, scale);
        QCOMPARE(l.count, storedCount);
        // The table holds four decimals, so the comparison allows 1e-4 rather than QCOMPARE's much
        // tighter relative tolerance.
        QVERIFY2(std::abs(l.iconSize - icon) < 1e-4, qPrintable(QString::number(l.iconSize)));
        QVERIFY2(std::abs(l.radius - radius) < 1e-4, qPrintable(QString::number(l.radius, 'f', 6)));
        QVERIFY2(std::abs(l.size - size) < 1e-4, qPrintable(QString::number(l.size, 'f', 6)));
        QVERIFY(l.holeRadius() >= 52 - 1e-9);
    }

    void radii()
    {
        const RingLayout eight(8);
        QCOMPARE(eight.outerRadius(), 126.0);
        // 88 less half an icon (26) and a further 10; the band radius below is 88 − 26 = 62.
        QCOMPARE(eight.holeRadius(), 52.0);
        QCOMPARE(eight.iconBandRadius(), 62.0);
        const RingLayout large(8, 1.4);
        QVERIFY(std::abs(large.outerRadius() - 166.0473) < 1e-4);
        QVERIFY(std::abs(large.holeRadius() - 71.2473) < 1e-4);
        // Fewer icons can make a larger ring: 13 slots shrink the icons below the 12-slot size.
        QVERIFY(RingLayout(13).size < RingLayout(12).size);
    }

    void singleSlotAlwaysIndexZero()
    {
        const RingLayout l(0);
        QCOMPARE(l.step(), 2 * pi);
        for (double a : {-7.0, -pi, 0.0, 1.0, pi / 2, 3.0, 12.5})
            QCOMPARE(l.index(a), 0);
    }

    void indexOfAngle_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("angle");
        QTest::addColumn<int>("slot");
        QTest::newRow("top") << 8 << pi / 2 << 0;
        QTest::newRow("right") << 8 << 0.0 << 2;
        QTest::newRow("left") << 8 << pi << 6;
        QTest::newRow("bottom, negative") << 8 << -pi / 2 << 4;
        // Half a step clockwise of slot 0 rounds away from zero, into slot 1; just before it stays at 0.
        QTest::newRow("just before midpoint cw") << 8 << pi / 2 - pi / 8 + 1e-9 << 0;
        QTest::newRow("past midpoint cw") << 8 << pi / 2 - pi / 8 - 1e-9 << 1;
        QTest::newRow("a little ccw") << 8 << pi / 2 + 0.1 << 0;
        QTest::newRow("past midpoint ccw") << 8 << pi / 2 + pi / 8 + 1e-9 << 7;
        QTest::newRow("beyond a full turn") << 8 << pi / 2 + 4 * pi << 0;
        // Clockwise from the top this is 7π, or 42 steps of π/6, and 42 modulo 12 is slot 6.
        QTest::newRow("far negative") << 12 << -pi / 2 - 6 * pi << 6;
    }
    void indexOfAngle()
    {
        QFETCH(int, count);
        QFETCH(double, angle);
        QFETCH(int, slot);
        QCOMPARE(RingLayout(count).index(angle), slot);
    }

    void roundTrip()
    {
        for (int n : {1, 2, 3, 7, 8, 10, 12, 13, 20, 33}) {
            const RingLayout l(n);
            for (int i = 0; i < n; ++i) {
                QCOMPARE(l.index(l.angle(i)), i);
                // A full turn either way must give the same slot, including negative angles.
                QCOMPARE(l.index(l.angle(i) + 2 * pi), i);
                QCOMPARE(l.index(l.angle(i) - 2 * pi), i);
            }
        }
        QCOMPARE(RingLayout(8).angle(0), pi / 2);
        // Qt's fuzzy comparison is relative, so against 0.0 the angle must come out exactly zero:
        // a quarter turn clockwise from π/2.
        QCOMPARE(RingLayout(4).angle(1), 0.0);
    }
};

ONDREL_TEST(RingLayoutTest)
#include "tst_ringlayout.moc"
