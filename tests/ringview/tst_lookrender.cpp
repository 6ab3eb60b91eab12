/*
 * Paints looks into real images and reads pixels back, so that the result is checked and not just
 * the calls a look makes. The ring test renders a twelve-slot frame, samples chosen points of it
 * and then scans the whole picture for stray paint. The band test lays out a fan of chips first
 * and paints from the state that the layout leaves behind. Geometry is in points with y running
 * up, images are in pixels with y running down, so a lookup flips y before it reads.
 */
#include "lookfixture.h"

#include "ringview/canvas/draw.h"
#include "ringview/canvas/paintercanvas.h"
#include "ringview/chips/chipdrawing.h"
#include "ringview/chips/chiplayout.h"
#include "ringview/looks/lookfactory.h"
#include "ringview/ringrender.h"

#include "testrunner.h"

#include <QPainter>
#include <QTest>

#include <cmath>
#include <numbers>

namespace {
constexpr double pi = std::numbers::pi;
constexpr double ratio = 2;   // pixels per point
constexpr double margin = 40; // points of empty picture around the ring's square

struct Rendered {
    QImage image;
    RingScene scene; // centred in the picture: the square starts at (margin, margin)
};

// Paints one frame with slot 3 of 12 selected. The margin is added once to the centre and twice to
// the side, so a glow that spills over the ring's square lands in the picture instead of being cut
// off unseen.
Rendered render(RingStyle style, bool dark)
{
    RingScene scene = LookFixture::scene(12, dark, 3);
    scene.center = scene.center + geo::Point(margin, margin);
    const double side = scene.layout.size + 2 * margin;
    QImage image(int(std::ceil(side * ratio)), int(std::ceil(side * ratio)), QImage::Format_ARGB32_Premultiplied);
    // Set before the painter begins, since QPainter takes its scale from the device at that
    // moment; the drawing code can then work in points.
    image.setDevicePixelRatio(ratio);
    // A new QImage holds undefined pixels, and the tests rely on untouched ones having alpha 0.
    image.fill(Qt::transparent);
    const auto look = makeLook(style, RingBackground::veil, dark);
    QPainter painter(&image);
    PainterCanvas::paintSerially([&] {
        PainterCanvas canvas(painter, side);
        LookFixture::drawFrame(*look, scene, canvas, {0, 3, 0, 12, 2});
    });
    // The painter must let go of the image before it is returned. The canvas that used the painter
    // is already gone, as it lived inside the lambda.
    painter.end();
    return {image, scene};
}

// In a picture 400 points high, the point (40, 100) is read at column 80, row (400 - 100) * 2 =
// 600. The point has to lie inside the picture, as no bounds are checked here.
QColor pixel(const Rendered &r, geo::Point p)
{
    const double side = r.image.height() / ratio;
    return r.image.pixelColor(int(p.x * ratio), int((side - p.y) * ratio));
}

// Alpha counts like the colours, and the limit itself passes: by default 100 matches 112 but not
// 113.
bool close(const QColor &a, const QColor &b, int tolerance = 12)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

QString text(const QColor &c)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

} // namespace

class LookRenderTest final : public QObject {
    Q_OBJECT

private slots:
    void ring_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("dark");
        for (RingStyle style : allCases<RingStyle>())
            for (bool dark : {false, true})
                QTest::newRow(qPrintable(toRaw(style) + (dark ? QStringLiteral(" dark") : QStringLiteral(" light"))))
                    << int(style) << dark;
    }
    void ring()
    {
        QFETCH(int, style);
        QFETCH(bool, dark);
        const Rendered r = render(RingStyle(style), dark);
        const RingScene &s = r.scene;
        const RingLayout &l = s.layout;

        // Every icon sits on its slot's centre, the selected one too.
        for (int i = 0; i < 12; ++i) {
            const QColor got = pixel(r, s.iconCenter(i));
            QVERIFY2(close(got, LookFixture::iconColor(i)), qPrintable(QStringLiteral("slot %1: ").arg(i) + text(got)));
        }

        // The body where the geometry puts it: between two icons on the icon circle, and in the centre hole.
        const double between = l.angle(7) + l.step() / 2; // lower left, away from the selection and the badges
        const QColor band = pixel(r, Draw::at(s.center, between, l.radius));
        const QColor hole = pixel(r, Draw::at(s.center, pi / 2, l.holeRadius() * 0.5));
        // Just inside the outer edge, to hit a thin rim line that the sample on the icon circle
        // would miss.
        const QColor edge = pixel(r, Draw::at(s.center, between, l.outerRadius() - 0.75));
        const QColor beyond = pixel(r, Draw::at(s.center, between, l.outerRadius() + 8));
        switch (RingStyle(style)) {
        case RingStyle::glass:
        case RingStyle::liquidGlass: // without its backdrop it draws as Glass
            QVERIFY2(band.alpha() >= (dark ? 20 : 90), qPrintable(text(band)));
            QCOMPARE(hole.alpha(), 0);
            QCOMPARE(beyond.alpha(), 0);
            break;
        case RingStyle::vesk:
            QVERIFY2(edge.alpha() > 60 && edge.green() > edge.red(), qPrintable(text(edge)));
            QVERIFY2(std::abs(hole.alpha() - 26) <= 4, qPrintable(text(hole)));
            QCOMPARE(band.alpha(), 0);
            break;
        case RingStyle::aura:
            QVERIFY2(band.alpha() > 100 && band.red() >= band.blue(), qPrintable(text(band)));
            QCOMPARE(hole.alpha(), 0);
            break;
        case RingStyle::orbit: {
            const QColor sun = pixel(r, s.center);
            QVERIFY2(close(sun, QColor(255, 240, 200)), qPrintable(text(sun)));
            if (dark)
                QVERIFY2(hole.alpha() > 100 && hole.blue() > hole.red(), qPrintable(text(hole)));
            else
                QCOMPARE(hole.alpha(), 0);
            break;
        }
        case RingStyle::outline: {
            const QColor paper = dark ? QColor(28, 28, 30) : QColor(Qt::white);
            QVERIFY2(close(hole, paper, 2), qPrintable(text(hole)));
            // The colour may stray by up to 90 a channel here, but the band must be fully opaque.
            QVERIFY2(close(band, paper, 90) && band.alpha() == 255, qPrintable(text(band)));
            QCOMPARE(beyond.alpha(), 0);
            break;
        }
        }

        // Nothing outside the ring's square but the faint tails of glows and spots (the selected slot's glow
        // and Aura's gold spot reach a few points past it by their numbers), and Orbit's night sky, which by
        // its numbers fades out 30 points beyond the outer edge, 22 beyond the square.
        const QRect square(int(margin * ratio), int(margin * ratio), int(l.size * ratio), int(l.size * ratio));
        const bool sky = RingStyle(style) == RingStyle::orbit && dark;
        // Counts the pixels and keeps the highest alpha instead of failing at the first, so the
        // message tells a slight halo from misplaced solid paint.
        int outside = 0, strongest = 0;
        for (int y = 0; y < r.image.height(); ++y)
            for (int x = 0; x < r.image.width(); ++x) {
                if (square.contains(x, y))
                    continue;
                const int a = qAlpha(r.image.pixel(x, y));
                const double side = r.image.height() / ratio;
                const geo::Point p(x / ratio, side - y / ratio);
                if (a <= 20 || (sky && p.distance(s.center) <= l.outerRadius() + 30 + 1))
                    continue;
                ++outside;
                strongest = std::max(strongest, a);
            }
        QVERIFY2(outside == 0, qPrintable(QStringLiteral("%1 pixels outside, alpha up to %2").arg(outside).arg(strongest)));
    }

    // The band of the looks that draw one behind icon chips runs under every chip of an action fan, whichever
    // side of the ring the group's slot is on: no chip stands off it.
    void bandUnderEveryChip_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("count");
        for (RingStyle style : {RingStyle::glass, RingStyle::vesk, RingStyle::outline})
            for (int slot = 0; slot < 8; ++slot)
                for (int count : {3, 8, 14})
                    QTest::addRow("%s, slot %d, %d chips", qPrintable(toRaw(style)), slot, count) << int(style) << slot << count;
    }
    void bandUnderEveryChip()
    {
        QFETCH(int, style);
        QFETCH(int, slot);
        QFETCH(int, count);
        RingViewState s;
        s.layout = RingLayout(8);
        s.bounds = {0, 0, 1400, 1400};
        s.ringCenter = s.bounds.center();
        s.look = LookRef(std::shared_ptr<const RingLook>(makeLook(RingStyle(style), RingBackground::none, true)));
        s.dark = true;
        QList<WindowChip> chips;
        for (int i = 0; i < count; ++i)
            chips.append(WindowChip(WindowChip::Action{QStringLiteral("a%1").arg(i), QStringLiteral("A%1").arg(i), {}}));
        // Has to run before the painting: the scene, the arc and the sample points below all come
        // from the state it fills in.
        ChipLayout::show(s, chips, slot, true);
        QCOMPARE(s.activeLayout, WindowLayout::arc);
        // No pixel ratio is set, so one point is one pixel and the lookup below flips y without
        // scaling.
        QImage image(int(s.bounds.width()), int(s.bounds.height()), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        PainterCanvas::paintSerially([&] {
            PainterCanvas canvas(painter, s.bounds.height());
            ChipDrawing::drawArc(canvas, s, RingRender::scene(s, nullptr), false, 0);
        });
        painter.end();
        for (int i = 0; i < s.chips.size(); ++i) {
            const WindowChip &c = s.chips[i];
            const geo::Point centre = c.frame.center();
            const double a = c.angle;
            // Unit vectors along the arc and away from the ring's centre. For a chip at angle 0
            // they are (0, 1) and (1, 0), so the probes lie at its centre and 18 points above,
            // below, right and left of it.
            const geo::Point along{-std::sin(a), std::cos(a)}, out{std::cos(a), std::sin(a)};
            for (const auto &[dx, dy] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {-1.0, 0.0}, {0.0, 1.0}, {0.0, -1.0}}) {
                const geo::Point p{centre.x + 18 * (dx * along.x + dy * out.x), centre.y + 18 * (dx * along.y + dy * out.y)};
                const int alpha = qAlpha(image.pixel(int(p.x), int(s.bounds.height() - p.y)));
                QVERIFY2(alpha > 0, qPrintable(QStringLiteral("chip %1 at (%2, %3) is off the band").arg(i).arg(p.x).arg(p.y)));
            }
        }
    }
};

ONDREL_TEST(LookRenderTest)
#include "tst_lookrender.moc"
