/*
 * Tests the Draw helpers in two ways. Those that return a QPainterPath are probed directly with
 * points, while those that paint run against a RecordingCanvas whose recorded calls are then read
 * back. For labels, the scene supplies the name and title, and a callback captures the box that
 * the background would fill. Expected text sizes are measured through TextLayout, mostly with the
 * font that was recorded, so they follow the font in use instead of being fixed numbers.
 */
#include "ringview/canvas/draw.h"
#include "ringview/canvas/recordingcanvas.h"
#include "ringview/canvas/textlayout.h"
#include "ringview/looks/ringscene.h"

#include "testrunner.h"

#include <QTest>

#include <cmath>
#include <numbers>

namespace {
constexpr double pi = std::numbers::pi;

// The tolerance is absolute and inclusive. Points read off arcs need a looser one than the
// default, because QPainterPath stores arcs as Bézier curves that only approximate a circle.
bool near(double a, double b, double tolerance = 1e-6)
{
    return std::abs(a - b) <= tolerance;
}

// A missing name stands for nothing picked, whatever the title says. The label tests pass their
// own centre to Draw::label, and the expected boxes follow that argument, not the 134, 134 set
// here.
RingScene sceneNamed(std::optional<QString> name, std::optional<QString> title = std::nullopt)
{
    RingScene s;
    s.layout = RingLayout(8);
    s.center = {134, 134};
    s.pickedName = std::move(name);
    s.windowTitle = std::move(title);
    return s;
}
} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data fills the table for the slot
// it is named after. Since the Q_OBJECT class is defined in a .cpp, the .moc include at the end is
// needed to supply its meta-object code.
class DrawTest final : public QObject {
    Q_OBJECT

private slots:
    void annulusLeavesTheCentreEmpty()
    {
        // The band lies between radius 40 and 60: distance 30 falls in the hole, 50 in the band
        // and 65 outside. The probes keep well away from both edges, where the curve approximation
        // could tip the result.
        const QPainterPath ring = Draw::annulus({0, 0}, 40, 60);
        QVERIFY(!ring.contains(QPointF(0, 0)));
        QVERIFY(!ring.contains(QPointF(30, 0)));
        QVERIFY(ring.contains(QPointF(50, 0)));
        QVERIFY(ring.contains(QPointF(0, -50)));
        QVERIFY(!ring.contains(QPointF(65, 0)));
    }

    void arcRunsCounterClockwise()
    {
        // y runs up: from 0 to π/2 the arc passes through the upper right quadrant.
        const QPainterPath quarter = Draw::arc({0, 0}, 10, 0, pi / 2);
        QVERIFY(near(quarter.pointAtPercent(0).x(), 10, 1e-3) && near(quarter.pointAtPercent(0).y(), 0, 1e-3));
        const QPointF mid = quarter.pointAtPercent(0.5);
        // Halfway along a quarter circle is 45 degrees, so both coordinates are 10/√2, about 7.07.
        QVERIFY2(near(mid.x(), 10 / std::sqrt(2.0), 0.05) && near(mid.y(), 10 / std::sqrt(2.0), 0.05),
                 qPrintable(QStringLiteral("%1,%2").arg(mid.x()).arg(mid.y())));
        QVERIFY(near(quarter.pointAtPercent(1).y(), 10, 1e-3));
        // An end before the start goes the long way round, through the bottom.
        const QPainterPath longWay = Draw::arc({0, 0}, 10, 0, -pi / 2);
        // From 0 to -π/2 counter-clockwise is a sweep of 270 degrees, so halfway is 135 degrees: x
        // is about -7.07 and y about 7.07. A short clockwise arc would have its middle at 7.07,
        // -7.07 instead.
        QVERIFY(near(longWay.pointAtPercent(0.5).x(), -10 / std::sqrt(2.0), 0.05));
        QVERIFY(near(longWay.pointAtPercent(0.5).y(), 10 / std::sqrt(2.0), 0.05));
    }

    void pillRadius()
    {
        // The radius is half the height up to a limit of 14. Height 10 gives 5, while height 40
        // would give 20 and is held at 14.
        QCOMPARE(Draw::pill(geo::Rect(0, 0, 80, 10)), Draw::roundedRect(geo::Rect(0, 0, 80, 10), 5));
        QCOMPARE(Draw::pill(geo::Rect(0, 0, 80, 40)), Draw::roundedRect(geo::Rect(0, 0, 80, 40), 14));
    }

    void imageAbsentDrawsNothing()
    {
        RecordingCanvas canvas;
        // A null QImage must leave no call at all, not even one with an empty picture.
        Draw::image(canvas, QImage(), geo::Rect(0, 0, 10, 10));
        QVERIFY(canvas.calls().empty());
    }

    void textIsCentredOnTheRectsMiddle()
    {
        RecordingCanvas canvas;
        const geo::Rect tall(10, 20, 200, 100);
        Draw::text(canvas, QStringLiteral("Hello"), tall, 12, QFont::DemiBold, Qt::white);
        QCOMPARE(canvas.calls().size(), size_t(1));
        const auto &c = canvas.calls().front();
        const double line = TextLayout::lineHeight(c.font);
        // The recorded rect is one line high, centred on the middle of the given one (20 + 100 / 2
        // = 70), and keeps its full width of 200.
        QCOMPARE(c.rect.height(), line);
        QCOMPARE(c.rect.midY(), tall.midY());
        QCOMPARE(c.rect.width(), 200.0);
        QCOMPARE(c.lines, QStringList{QStringLiteral("Hello")});
    }

    void oneLineNeverWraps()
    {
        RecordingCanvas canvas;
        const QString words = QStringLiteral("A rather long window title that cannot fit in sixty points");
        // The height of 200 has room for several lines, so a single line here comes from the
        // one-line rule and not from lack of space.
        Draw::text(canvas, words, geo::Rect(0, 0, 60, 200), 12, QFont::Normal, Qt::white);
        const auto &c = canvas.calls().front();
        QCOMPARE(c.lines.size(), 1);
        QVERIFY(c.lines.front().endsWith(QChar(0x2026)));
        // Measured with the ellipsis included, so the cut has to leave room for it.
        QVERIFY(TextLayout::width(c.lines.front(), c.font) <= 60);
    }

    void labelWithoutNameDrawsNothing()
    {
        RecordingCanvas canvas;
        bool backed = false;
        // The title is set on purpose: without a name it must not produce a label either, and the
        // background callback must stay uncalled, or an empty box would appear.
        Draw::label(canvas, sceneNamed(std::nullopt, QStringLiteral("title")), {0, 0}, 100, Qt::white, Qt::gray,
                    std::nullopt, [&](const geo::Rect &) { backed = true; });
        QVERIFY(canvas.calls().empty());
        QVERIFY(!backed);
    }

    void labelPillIsCutAtMaxWidth()
    {
        RecordingCanvas canvas;
        geo::Rect box;
        const QString name = QStringLiteral("An application with a very long name indeed");
        Draw::label(canvas, sceneNamed(name), {100, 100}, 90, Qt::white, Qt::gray, std::nullopt,
                    [&](const geo::Rect &r) { box = r; });
        // A pill 90 wide and 26 high centred on 100, 100 spans x 55 to 145 and y 87 to 113.
        QCOMPARE(box, geo::Rect(55, 87, 90, 26));
        const auto &c = canvas.calls().front();
        // The text keeps 12 points clear on each side, so it starts at 67 and has 66 of the 90
        // points.
        QCOMPARE(c.rect.minX(), box.minX() + 12);
        QCOMPARE(c.rect.width(), 90.0 - 24);
        QCOMPARE(c.rect.midY(), 100.0);
        QVERIFY(c.lines.front().endsWith(QChar(0x2026)));

        // A name a little too wide for the room is set smaller, not cut: "Mousepad" in a small ring's centre.
        RecordingCanvas tight;
        const QString mousepad = QStringLiteral("Mousepad");
        const double full = TextLayout::width(mousepad, TextLayout::systemFont(12, QFont::DemiBold)) + 28;
        // With 24 points of insets, a limit of full - 6 leaves the text 28 - 6 - 24 = -2 points of
        // slack: two too few at full size, which a slightly smaller font makes up.
        Draw::label(tight, sceneNamed(mousepad), {100, 100}, full - 6, Qt::white, Qt::gray, std::nullopt,
                    [&](const geo::Rect &r) { box = r; });
        QCOMPARE(tight.calls().front().lines, QStringList{mousepad});
        QVERIFY(box.width() <= full - 6);
        QVERIFY(tight.calls().front().font.pointSizeF() < TextLayout::systemFont(12, QFont::DemiBold).pointSizeF());

        // A short name gets a pill 28 points wider than its text.
        RecordingCanvas small;
        Draw::label(small, sceneNamed(QStringLiteral("Mail")), {100, 100}, 200, Qt::white, Qt::gray, std::nullopt,
                    [&](const geo::Rect &r) { box = r; });
        const QFont font = small.calls().front().font;
        QVERIFY(near(box.width(), TextLayout::width(QStringLiteral("Mail"), font) + 28));
    }

    void labelCardWithTitle()
    {
        RecordingCanvas canvas;
        geo::Rect box;
        const QString title = QStringLiteral("Quarterly report draft with comments from the whole team and the "
                                             "board, third revision, final version, really");
        Draw::label(canvas, sceneNamed(QStringLiteral("Writer"), title), {100, 100}, 140, Qt::white, Qt::gray,
                    std::nullopt, [&](const geo::Rect &r) { box = r; });
        // With a title the box becomes a card of 140 by 60, centred on 100, 100: x 30 to 170, y 70
        // to 130. As y runs up, 130 is the top edge.
        QCOMPARE(box, geo::Rect(30, 70, 140, 60));
        const auto drawn = canvas.drawing();
        QCOMPARE(drawn.size(), size_t(2));
        // The app's name small at the top, in the secondary colour.
        QCOMPARE(drawn[0].lines, QStringList{QStringLiteral("Writer")});
        QCOMPARE(drawn[0].color, QColor(Qt::gray));
        // The name's line is centred at 115, 15 points below the top edge; the title's block
        // further down is centred at 92.
        QCOMPARE(drawn[0].rect.midY(), 130.0 - 22 + 7);
        // The title below, at most two lines, the second cut.
        QCOMPARE(drawn[1].lines.size(), 2);
        QVERIFY(drawn[1].lines[1].endsWith(QChar(0x2026)));
        QCOMPARE(drawn[1].rect.midY(), 70.0 + 6 + 16);
        // The title's rect is exactly two lines high, so it is centred as a block.
        QCOMPARE(drawn[1].rect.height(), 2 * TextLayout::lineHeight(drawn[1].font));
    }

    void notificationBadge_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("one digit") << "3" << "3";
        QTest::newRow("above 99") << "150" << "99+";
        // Text that is not a number is replaced by a bullet, which keeps the badge a circle.
        QTest::newRow("long word") << "hello" << QString(QChar(0x2022));
        QTest::newRow("spaces around") << "  7 " << "7";
    }
    void notificationBadge()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        RecordingCanvas canvas;
        Draw::notificationBadge(canvas, text, {50, 50});
        // The order matters: the glow has to close after the fill and before the text, or the
        // digits would get a shadow too. The indexes used below rely on this sequence.
        QCOMPARE(canvas.ops(), (QStringList{"glow", "fill", "endGlow", "text"}));
        const auto &glow = canvas.calls()[0];
        QCOMPARE(glow.blur, 3.0);
        QCOMPARE(glow.offset, geo::Size(0, -1));
        QVERIFY(near(glow.color.alphaF(), 0.35, 0.01));
        const auto &badge = canvas.calls()[1];
        QCOMPARE(badge.color, QColor::fromRgbF(1, 59 / 255.f, 48 / 255.f));
        const QRectF bounds = badge.path.boundingRect();
        QCOMPARE(bounds.height(), 17.0);
        // "99+" may stretch the badge sideways, so only the lower limit holds for all rows; the
        // exact width is checked for single characters.
        QVERIFY(bounds.width() >= 17);
        if (shown.size() == 1)
            QCOMPARE(bounds.width(), 17.0); // a circle, never narrower than tall
        QCOMPARE(canvas.calls()[3].lines, QStringList{shown});
        QVERIFY(!canvas.calls()[3].glow); // the text casts no shadow
    }
};

ONDREL_TEST(DrawTest)
#include "tst_draw.moc"
