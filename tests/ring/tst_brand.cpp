#include "ring/brand.h"

#include "testrunner.h"

#include <QTest>

#include <cmath>

namespace {

// The alpha at a point given in the picture's own y-up points (origin bottom left).
int alphaAt(const QImage &image, double x, double y)
{
    const qreal ratio = image.devicePixelRatio();
    const int px = static_cast<int>(std::floor(x * ratio));
    const int py = static_cast<int>(std::floor((18 - y) * ratio));
    return qAlpha(image.pixel(px, py));
}

QPointF onCircle(double radius, double degrees)
{
    const double radians = degrees * M_PI / 180;
    return {9 + radius * std::cos(radians), 9 + radius * std::sin(radians)};
}

// The faintest pixel met on the ring's circle between two angles (degrees, counter-clockwise, y up).
int minimumAlongRing(const QImage &image, double from, double to)
{
    int minimum = 255;
    for (double degrees = from; degrees <= to; degrees += 0.25) {
        const QPointF point = onCircle(6.3, degrees);
        minimum = std::min(minimum, alphaAt(image, point.x(), point.y()));
    }
    return minimum;
}

} // namespace

class BrandTest final : public QObject {
    Q_OBJECT

private slots:
    void constants()
    {
        QCOMPARE(Brand::name(), QStringLiteral("Ondrel"));
        QCOMPARE(Brand::hotKey.keyCode, 49);
        QCOMPARE(Brand::hotKey.modifiers, 4096 | 2048);
        QCOMPARE(Brand::hotKeyLabel(), QStringLiteral("⌃⌥Space"));
        QCOMPARE(Brand::accent(false), QColor(91, 95, 232));
        QCOMPARE(Brand::accent(true), QColor(124, 128, 255));
    }

    void menuBarPictureIsCrispAtTwiceTheSize()
    {
        const QImage image = Brand::menuBarImage(2);
        QCOMPARE(image.size(), QSize(36, 36));
        QCOMPARE(image.devicePixelRatio(), 2.0);
        // Black only: every pixel that shows is black, with its coverage in alpha.
        int solid = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                QCOMPARE(qRed(pixel) | qGreen(pixel) | qBlue(pixel), 0);
                solid += qAlpha(pixel) == 255;
            }
        }
        // Drawn at 36 pixels, not scaled up from 18: the 1.8-point stroke covers whole pixels.
        QVERIFY2(solid > 60, qPrintable(QString::number(solid)));

        // The ring is solid opposite the gap, the dot sits in the gap, the centre dot at the centre.
        for (double degrees : {90.0, 180.0, 225.0, 270.0, 359.0}) {
            const QPointF point = onCircle(6.3, degrees);
            QVERIFY2(alphaAt(image, point.x(), point.y()) > 200, qPrintable(QString::number(degrees)));
        }
        QCOMPARE(alphaAt(image, onCircle(6.3, 45).x(), onCircle(6.3, 45).y()), 255);
        QCOMPARE(alphaAt(image, 9, 9), 255);
        // Clear between the gap dot and the ring's ends (upper right, y up), and between the centre dot and the ring.
        QVERIFY(minimumAlongRing(image, 45 + 16, 45 + 24) < 100);
        QVERIFY(minimumAlongRing(image, 45 - 24, 45 - 16) < 100);
        QCOMPARE(alphaAt(image, onCircle(3.5, 200).x(), onCircle(3.5, 200).y()), 0);
        // Corners stay empty.
        QCOMPARE(alphaAt(image, 0.5, 0.5), 0);
        QCOMPARE(alphaAt(image, 17.5, 17.5), 0);
    }

    void menuBarIconCarriesEachResolution()
    {
        const QIcon icon = Brand::menuBarImage();
        QVERIFY(!icon.isNull());
        QVERIFY(icon.isMask());
        QCOMPARE(icon.availableSizes().size(), 3);
        QVERIFY(icon.availableSizes().contains(QSize(36, 36)));
    }
};

ONDREL_TEST(BrandTest)
#include "tst_brand.moc"
