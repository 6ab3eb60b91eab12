#include "ringview/canvas/boundedcache.h"
#include "ringview/canvas/draw.h"
#include "ringview/canvas/keptpictures.h"
#include "ringview/canvas/paintercanvas.h"

#include "testrunner.h"

#include <QPainter>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

// A 100 × 100 point picture at 2 pixels per point, drawn through the canvas.
QImage paint(const std::function<void(Canvas &)> &draw, double ratio = 2)
{
    QImage image(int(100 * ratio), int(100 * ratio), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    {
        PainterCanvas canvas(painter, 100);
        draw(canvas);
    }
    return image;
}

// The pixel under a point of the ring's y-up geometry.
QColor at(const QImage &image, double x, double y)
{
    const double r = image.devicePixelRatio();
    return image.pixelColor(int(x * r), int((100 - y) * r));
}

} // namespace

class PainterCanvasTest final : public QObject {
    Q_OBJECT

private slots:
    void flipsOnce()
    {
        const QImage image = paint([](Canvas &c) { c.fill(Draw::roundedRect({10, 10, 20, 20}, 0), Qt::red); });
        // Near the bottom left in the ring's geometry is near the bottom left of the picture.
        QCOMPARE(at(image, 20, 20), QColor(Qt::red));
        QCOMPARE(image.pixelColor(40, 160), QColor(Qt::red));
        QCOMPARE(image.pixelColor(40, 40).alpha(), 0);
    }

    void picturesStayUpright()
    {
        QImage picture(10, 10, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::blue);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 10; ++x)
                picture.setPixelColor(x, y, Qt::red); // top half red
        const QImage image = paint([&](Canvas &c) { c.image(picture, {40, 40, 20, 20}, 1); });
        QCOMPARE(at(image, 50, 56), QColor(Qt::red));
        QCOMPARE(at(image, 50, 44), QColor(Qt::blue));

        const QIcon icon(QPixmap::fromImage(picture));
        const QImage fromIcon = paint([&](Canvas &c) { c.icon(icon, {40, 40, 20, 20}, 1); });
        QCOMPARE(at(fromIcon, 50, 57), QColor(Qt::red));
        QCOMPARE(at(fromIcon, 50, 43), QColor(Qt::blue));
    }

    void glowCastsAShadowOnlyWhileOn()
    {
        const auto square = Draw::roundedRect({40, 40, 20, 20}, 0);
        const QImage plain = paint([&](Canvas &c) { c.fill(square, Qt::white); });
        QCOMPARE(at(plain, 50, 35).alpha(), 0);

        const QImage glowing = paint([&](Canvas &c) {
            Draw::glow(c, Qt::black, 8, {0, -4}, [&] { c.fill(square, Qt::white); });
            c.fill(Draw::roundedRect({5, 80, 10, 10}, 0), Qt::white);
        });
        QCOMPARE(at(glowing, 50, 50), QColor(Qt::white)); // the shape lies over its own shadow
        const QColor below = at(glowing, 50, 37), above = at(glowing, 50, 63);
        QVERIFY2(below.alpha() > 40, qPrintable(QString::number(below.alpha())));
        QCOMPARE(below.red(), 0);
        QVERIFY(below.alpha() > above.alpha()); // offset down (y up: negative)
        // What is drawn after the glow casts none.
        QCOMPARE(at(glowing, 10, 77).alpha(), 0);
    }

    void glowsOfOneKindShareALayer()
    {
        // Two glows in a row (one batch) look as two glows drawn apart: both shapes over both shadows.
        const auto a = Draw::roundedRect({20, 40, 20, 20}, 0), b = Draw::roundedRect({45, 40, 20, 20}, 0);
        const QImage image = paint([&](Canvas &c) {
            Draw::glow(c, QColor(0, 0, 255, 200), 6, [&] { c.fill(a, Qt::red); });
            Draw::glow(c, QColor(0, 0, 255, 100), 6, [&] { c.fill(b, Qt::green); });
        });
        QCOMPARE(at(image, 30, 50), QColor(Qt::red));
        QCOMPARE(at(image, 55, 50), QColor(Qt::green));
        const QColor strongShadow = at(image, 30, 37), weakShadow = at(image, 55, 37);
        QVERIFY(strongShadow.alpha() > weakShadow.alpha());
        QVERIFY(weakShadow.alpha() > 0);
        QVERIFY(strongShadow.blue() > 0 && strongShadow.red() == 0);
    }

    void keptShadowsMatchFreshOnes()
    {
        // Shadows, icons and gradients are kept between frames; a frame from the kept ones must look like
        // one worked out afresh.
        QImage picture(16, 16, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::darkGreen);
        const QIcon icon(QPixmap::fromImage(picture));
        const auto frame = [&](Canvas &c) {
            Draw::glow(c, QColor(200, 0, 0, 180), 10, {0, -3}, [&] { c.stroke(Draw::circle({50, 50}, 30), Qt::white, 3); });
            Draw::glow(c, QColor(0, 0, 0, 120), 6, [&] { c.icon(icon, {40, 40, 20, 20}, 1); });
            c.radial({Qt::blue, QColor(0, 0, 255, 0)}, {0, 1}, {20, 80}, 0, 15);
        };
        PainterCanvas::releaseKeptPictures();
        const QImage fresh = paint(frame);
        const QImage kept = paint(frame);
        QCOMPARE(kept, fresh);
        QVERIFY(at(fresh, 50, 15).alpha() > 0); // the ring's shadow, 3 points lower
    }

    // A picture drawn once keeps none of its shadows, and they look as the kept ones do: laid down from the
    // blur's own resolution instead of scaled to the device's beforehand. A blur of 30 points is worked out
    // at a quarter of the pixels, the large shadow of a staged window.
    void shadowsDrawnOnceAreNotKept()
    {
        const auto shapes = [](Canvas &c) {
            Draw::glow(c, QColor(0, 0, 0, 140), 30, {0, -8}, [&] { c.fill(Draw::roundedRect({25, 30, 50, 40}, 6), Qt::white); });
            Draw::glow(c, QColor(200, 0, 0, 180), 4, [&] { c.stroke(Draw::circle({50, 50}, 12), Qt::white, 2); });
        };
        PainterCanvas::releaseKeptPictures();
        const QImage kept = paint(shapes);
        QCOMPARE(KeptPictures::glows().size(), 2);
        PainterCanvas::releaseKeptPictures();

        QImage once(200, 200, QImage::Format_ARGB32_Premultiplied);
        once.setDevicePixelRatio(2);
        once.fill(Qt::transparent);
        {
            QPainter painter(&once);
            PainterCanvas canvas(painter, 100);
            canvas.drawOnce();
            shapes(canvas);
        }
        QCOMPARE(KeptPictures::glows().size(), 0);
        QVERIFY(at(once, 50, 18).alpha() > 20); // the window's shadow, 8 points lower, past its edge
        int worst = 0;
        for (int y = 0; y < once.height(); ++y)
            for (int x = 0; x < once.width(); ++x) {
                const QRgb a = once.pixel(x, y), b = kept.pixel(x, y);
                worst = std::max({worst, std::abs(qAlpha(a) - qAlpha(b)), std::abs(qRed(a) - qRed(b)),
                                  std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
            }
        QVERIFY2(worst <= 3, qPrintable(QStringLiteral("largest difference %1").arg(worst)));
    }

    // The kept pictures stay few however long the session: a full cache starts over, and releasing empties
    // every one of them.
    void keptPicturesStayBounded()
    {
        BoundedCache<int, QImage> cache(3);
        for (int i = 0; i < 10; ++i) {
            cache.put(i, QImage());
            QVERIFY(cache.size() <= 3);
            QVERIFY(cache.get(i));
        }
        cache.put(9, QImage(1, 1, QImage::Format_ARGB32)); // replacing an entry keeps the others
        QCOMPARE(cache.size(), 1);

        QImage picture(8, 8, QImage::Format_ARGB32_Premultiplied);
        for (int i = 0; i < 200; ++i) {
            picture.fill(QColor(i, 0, 0));
            const QIcon icon(QPixmap::fromImage(picture));
            paint([&](Canvas &c) { Draw::glow(c, QColor(0, 0, 0, 120), 6, [&] { c.icon(icon, {40, 40, 20, 20}, 1); }); });
        }
        QVERIFY(KeptPictures::icons().size() <= 96);
        QVERIFY(KeptPictures::shadows().size() <= 96);
        PainterCanvas::releaseKeptPictures();
        QCOMPARE(KeptPictures::icons().size(), 0);
        QCOMPARE(KeptPictures::shadows().size(), 0);
    }

    void radialStopsAtItsEndCircle()
    {
        const QImage image = paint([](Canvas &c) {
            c.radial({Qt::red, QColor(255, 0, 0, 0)}, {0, 1}, {50, 50}, 0, 30);
        });
        QVERIFY(at(image, 50, 50).alpha() > 240);
        QVERIFY(at(image, 65, 50).alpha() > 100);
        QCOMPARE(at(image, 85, 50).alpha(), 0);
        // A gradient from 10 to 30 leaves the inside of its first circle bare.
        const QImage ring = paint([](Canvas &c) { c.radial({Qt::red, Qt::red}, {0, 1}, {50, 50}, 10, 30); });
        QCOMPARE(at(ring, 50, 50).alpha(), 0);
        QCOMPARE(at(ring, 70, 50), QColor(Qt::red));
    }

    void layerIsLaidDownAsOnePiece()
    {
        const QImage image = paint([](Canvas &c) {
            c.beginLayer(0.5);
            c.fill(Draw::roundedRect({20, 20, 40, 40}, 0), Qt::black);
            c.fill(Draw::roundedRect({40, 40, 40, 40}, 0), Qt::black);
            c.endLayer();
        });
        // Where the two overlap the layer is as transparent as elsewhere.
        QVERIFY(std::abs(at(image, 50, 50).alpha() - 128) <= 2);
        QVERIFY(std::abs(at(image, 30, 30).alpha() - 128) <= 2);
    }

    void clipEndsWithRestore()
    {
        const QImage image = paint([](Canvas &c) {
            c.save();
            c.clip(Draw::roundedRect({0, 0, 50, 100}, 0));
            c.fill(Draw::roundedRect({0, 0, 100, 50}, 0), Qt::red);
            c.restore();
            c.fill(Draw::roundedRect({0, 60, 100, 20}, 0), Qt::blue);
        });
        QCOMPARE(at(image, 25, 25), QColor(Qt::red));
        QCOMPARE(at(image, 75, 25).alpha(), 0);
        QCOMPARE(at(image, 75, 70), QColor(Qt::blue));
    }

    void dashesAreInPoints()
    {
        // A dash of 2 on, 6 off along a horizontal line at width 1: 25 % of the line is painted.
        const QImage image = paint([](Canvas &c) {
            c.stroke(Draw::line({0, 50.25}, {96, 50.25}), Qt::black, 1, {2, 6}, Qt::FlatCap);
        });
        int painted = 0;
        for (int x = 0; x < 192; ++x)
            painted += image.pixelColor(x, 99).alpha() > 128 ? 1 : 0;
        QVERIFY2(painted >= 44 && painted <= 52, qPrintable(QString::number(painted)));
    }
};

ONDREL_TEST(PainterCanvasTest)
#include "tst_paintercanvas.moc"
