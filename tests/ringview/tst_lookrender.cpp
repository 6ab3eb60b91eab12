#include "lookfixture.h"

#include "ringview/canvas/draw.h"
#include "ringview/canvas/paintercanvas.h"
#include "ringview/looks/lookfactory.h"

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

Rendered render(RingStyle style, bool dark)
{
    RingScene scene = LookFixture::scene(12, dark, 3);
    scene.center = scene.center + geo::Point(margin, margin);
    const double side = scene.layout.size + 2 * margin;
    QImage image(int(std::ceil(side * ratio)), int(std::ceil(side * ratio)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    const auto look = makeLook(style, RingBackground::veil, dark);
    QPainter painter(&image);
    PainterCanvas::paintSerially([&] {
        PainterCanvas canvas(painter, side);
        LookFixture::drawFrame(*look, scene, canvas, {0, 3, 0, 12, 2});
    });
    painter.end();
    return {image, scene};
}

QColor pixel(const Rendered &r, geo::Point p)
{
    const double side = r.image.height() / ratio;
    return r.image.pixelColor(int(p.x * ratio), int((side - p.y) * ratio));
}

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
};

ONDREL_TEST(LookRenderTest)
#include "tst_lookrender.moc"
