// The documentation backdrops: the blur and saturation of large pictures, and the look's frosted backdrop
// cut out of the blurred desktop.
#include "docs/backdrops.h"
#include "docsfixture.h"
#include "ring/imageblur.h"
#include "ringview/looks/lookfactory.h"
#include "ringview/ringview.h"
#include "testrunner.h"

#include <QPainter>
#include <QTest>

class DocsBackdropTest final : public QObject {
    Q_OBJECT

    // A view of 400 × 300 points with an 8-slot ring in the middle.
    static RingViewState viewState(LookRef look)
    {
        RingViewState s;
        s.bounds = {0, 0, 400, 300};
        s.layout = RingLayout(8, 1);
        s.ringCenter = {200, 150};
        s.look = std::move(look);
        return s;
    }

    static QImage flat(QSize size, QColor c)
    {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(c);
        return image;
    }

private slots:
    void boxRadiiMatchTheDeviation()
    {
        // Three boxes of widths w_i have the variance Σ (w_i² − 1) / 12.
        for (double sigma : {2.0, 60.0, 120.0}) {
            double variance = 0;
            for (int radius : ImageBlur::boxRadii(sigma))
                variance += (std::pow(2.0 * radius + 1, 2) - 1) / 12;
            QVERIFY2(std::abs(std::sqrt(variance) - sigma) < 1.0, qPrintable(QString::number(sigma)));
        }
    }

    // Edges repeat: a flat picture stays flat to its border, and a step is softened symmetrically.
    void blurKeepsSizeAndEdges()
    {
        QImage image = flat({300, 200}, QColor(40, 120, 200));
        const QImage blurred = DocsShots::blur(image);
        QCOMPARE(blurred.size(), image.size());
        for (QPoint p : {QPoint(0, 0), QPoint(299, 199), QPoint(150, 0)}) {
            const QColor c = blurred.pixelColor(p);
            // Saturation 1.4 moves the colour away from its grey, never towards black at the border.
            QVERIFY(c.alpha() == 255 && c.blue() > 200);
        }
        QImage step = flat({400, 40}, Qt::black);
        QPainter(&step).fillRect(200, 0, 200, 40, Qt::white);
        ImageBlur::gaussian(step, 20);
        QVERIFY(qGray(step.pixel(199, 20)) > 60 && qGray(step.pixel(199, 20)) < 200);
        QVERIFY(std::abs(qGray(step.pixel(180, 20)) + qGray(step.pixel(219, 20)) - 255) <= 4);
        QCOMPARE(qGray(step.pixel(0, 20)), 0);
        QCOMPARE(qGray(step.pixel(399, 20)), 255);
    }

    void saturationMovesAwayFromGrey()
    {
        QImage image = flat({4, 4}, QColor(150, 100, 100));
        ImageBlur::saturate(image, 1.4);
        const QColor c = image.pixelColor(0, 0);
        QVERIFY(c.red() > 150 && c.green() < 100);
        QImage grey = flat({4, 4}, QColor(90, 90, 90));
        ImageBlur::saturate(grey, 1.4);
        QVERIFY(near(grey.pixelColor(1, 1), QColor(90, 90, 90), 1));
    }

    void noBackdropLeavesTheContextAlone()
    {
        const RingViewState s = viewState(LookRef(makeLook(RingStyle::outline, RingBackground::none, true)));
        QImage target = flat({400, 300}, QColor(10, 200, 30));
        const QImage before = target;
        QPainter p(&target);
        DocsShots::drawBackdrop(*s.look, s, flat({400, 300}, Qt::white), {}, 1, true, p);
        p.end();
        QCOMPARE(target, before);
    }

    // The HUD disc is the same dark tint in both appearances; half the alpha draws half the change.
    void discTintAndAlpha()
    {
        const RingViewState s = viewState(LookRef(makeLook(RingStyle::vesk, RingBackground::disc, true)));
        const QImage desktop = flat({400, 300}, Qt::white);
        auto drawn = [&](bool dark, double alpha) {
            QImage target = desktop;
            QPainter p(&target);
            DocsShots::drawBackdrop(*s.look, s, desktop, {}, alpha, dark, p);
            return target;
        };
        const QImage dark = drawn(true, 1), light = drawn(false, 1), half = drawn(true, 0.5);
        QCOMPARE(dark.pixelColor(200, 150), light.pixelColor(200, 150));
        const int full = 255 - qGray(dark.pixel(200, 150));
        QVERIFY(full > 100);
        QVERIFY(std::abs((255 - qGray(half.pixel(200, 150))) * 2 - full) <= 6);
        // Outside the disc (outer radius 126) nothing changes.
        QCOMPARE(dark.pixelColor(5, 5), QColor(Qt::white));
        QCOMPARE(dark.pixelColor(200 + 130, 150), QColor(Qt::white));
    }
};
ONDREL_TEST(DocsBackdropTest)

#include "tst_backdrops.moc"
