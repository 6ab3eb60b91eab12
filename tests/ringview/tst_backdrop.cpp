// The frosted backdrop behind the ring: its shapes for each look backdrop, tints, masks, the blur, and the
// generated desktop picture the Settings preview falls back to.
#include "temphome.h"
#include "testrunner.h"

#include "ringview/looks/backdropblur.h"
#include "ringview/wallpaper.h"

#include <QTest>

Q_DECLARE_METATYPE(LookBackdrop)

class BackdropTest final : public QObject {
    Q_OBJECT

private slots:
    void shapes_data()
    {
        QTest::addColumn<LookBackdrop>("backdrop");
        QTest::addColumn<double>("scale");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<double>("outer");
        QTest::addColumn<double>("inner");
        QTest::addColumn<bool>("soft");
        const auto hud = BackdropMaterial::hudWindow;
        // Medium icons, 8 slots: icon 52, radius 88 (the layout's own figures).
        QTest::newRow("disc") << LookBackdrop::disc(hud) << 1.0 << true << 126.0 << 0.0 << false;
        QTest::newRow("veil") << LookBackdrop::veil(hud) << 1.0 << true << 127.0 << 0.0 << true;
        QTest::newRow("band") << LookBackdrop::band(BackdropMaterial::popover) << 1.0 << true << 126.0 << 52.0 << false;
        QTest::newRow("none") << LookBackdrop::none() << 1.0 << false << 0.0 << 0.0 << false;
        QTest::newRow("liquid glass") << LookBackdrop::liquidGlass() << 1.0 << false << 0.0 << 0.0 << false;
    }
    void shapes()
    {
        QFETCH(LookBackdrop, backdrop);
        QFETCH(double, scale);
        QFETCH(bool, visible);
        const RingLayout layout(8, scale);
        QCOMPARE(layout.iconSize, 52.0);
        QCOMPARE(layout.radius, 88.0);
        const auto shape = backdrop::shape(backdrop, layout);
        QCOMPARE(shape.has_value(), visible);
        if (!shape)
            return;
        QTEST(shape->outer, "outer");
        QTEST(shape->inner, "inner");
        QTEST(shape->mask == backdrop::Mask::soft, "soft");
        QCOMPARE(shape->material, *backdrop.material);
    }

    // The veil reaches further than the disc exactly when 0.75 × icon > icon / 2 + 12, i.e. icons above 48.
    void veilOutgrowsDiscAboveIcon48()
    {
        for (double scale : {0.85, 1.0, 1.2, 1.4}) {
            const RingLayout layout(8, scale);
            const double veil = backdrop::shape(LookBackdrop::veil(BackdropMaterial::hudWindow), layout)->outer;
            const double disc = backdrop::shape(LookBackdrop::disc(BackdropMaterial::hudWindow), layout)->outer;
            QCOMPARE(veil > disc, layout.iconSize > 48);
        }
    }

    void tints()
    {
        const QColor hudDark = backdrop::tint(BackdropMaterial::hudWindow, true);
        QCOMPARE(hudDark, backdrop::tint(BackdropMaterial::hudWindow, false));
        QCOMPARE(qRound(hudDark.alphaF() * 100), 62);
        QCOMPARE(qRound(hudDark.redF() * 100), 8);
        const QColor dark = backdrop::tint(BackdropMaterial::popover, true);
        const QColor light = backdrop::tint(BackdropMaterial::popover, false);
        QCOMPARE(qRound(dark.redF() * 100), 13);
        QCOMPARE(qRound(dark.alphaF() * 100), 58);
        QCOMPARE(qRound(light.redF() * 100), 98);
        QCOMPARE(qRound(light.alphaF() * 100), 55);
    }

    // Coverage at known radii: the band's hole and the veil's fading edge.
    void masks()
    {
        const backdrop::Shape disc{100, 0, backdrop::Mask::shape, BackdropMaterial::hudWindow};
        const backdrop::Shape band{100, 40, backdrop::Mask::shape, BackdropMaterial::hudWindow};
        const backdrop::Shape veil{100, 0, backdrop::Mask::soft, BackdropMaterial::hudWindow};
        auto alphaAt = [](const QImage &m, double fraction) {
            // A point on the horizontal through the centre, `fraction` of the radius out.
            const int c = m.width() / 2;
            return qAlpha(m.pixel(c + int(fraction * c), c));
        };
        const QImage d = backdrop::mask(disc, 1);
        QCOMPARE(d.size(), QSize(200, 200));
        QCOMPARE(alphaAt(d, 0), 255);
        QCOMPARE(alphaAt(d, 0.9), 255);
        QCOMPARE(qAlpha(d.pixel(2, 2)), 0);
        const QImage b = backdrop::mask(band, 2);
        QCOMPARE(b.size(), QSize(400, 400));
        QCOMPARE(alphaAt(b, 0), 0);
        QCOMPARE(alphaAt(b, 0.3), 0);
        QCOMPARE(alphaAt(b, 0.7), 255);
        const QImage v = backdrop::mask(veil, 1);
        QCOMPARE(alphaAt(v, 0.5), 255);
        QVERIFY(alphaAt(v, 0.95) > 0 && alphaAt(v, 0.95) < 200);
    }

    // A quarter of the size, edges extended (a plain picture stays plain to its border), stripes smoothed.
    void frost()
    {
        QImage plain(401, 203, QImage::Format_RGB32);
        plain.fill(QColor(200, 40, 40));
        const QImage f = backdrop::frost(plain);
        QCOMPARE(f.size(), QSize(100, 50));
        QCOMPARE(QColor(f.pixel(0, 0)), QColor(200, 40, 40));
        QCOMPARE(QColor(f.pixel(99, 49)), QColor(200, 40, 40));
        QCOMPARE(backdrop::frost(QImage(3, 2, QImage::Format_RGB32)).size(), QSize(1, 1));
        QVERIFY(backdrop::frost(QImage()).isNull());

        QImage stripes(400, 400, QImage::Format_RGB32);
        for (int x = 0; x < 400; ++x)
            for (int y = 0; y < 400; ++y)
                stripes.setPixel(x, y, (x / 16) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        const QImage s = backdrop::frost(stripes);
        for (int x = 10; x < 90; x += 7) {
            const int grey = qRed(s.pixel(x, 50));
            QVERIFY2(grey > 90 && grey < 165, qPrintable(QString::number(grey)));
        }
    }

    // The composed backdrop: tint over the blurred picture inside the shape, nothing outside.
    void compose()
    {
        const backdrop::Shape disc{50, 0, backdrop::Mask::shape, BackdropMaterial::popover};
        QImage white(25, 25, QImage::Format_RGB32);
        white.fill(Qt::white);
        const QImage light = backdrop::compose(disc, white, false, 2);
        QCOMPARE(light.size(), QSize(200, 200));
        QCOMPARE(light.devicePixelRatio(), 2.0);
        QCOMPARE(qAlpha(light.pixel(100, 100)), 255);
        QVERIFY(qRed(light.pixel(100, 100)) > 245);
        QCOMPARE(qAlpha(light.pixel(1, 1)), 0);
        // Without a picture only the tint shows, at its own alpha.
        const QImage tintOnly = backdrop::compose(disc, QImage(), true, 1);
        QCOMPARE(qAlpha(tintOnly.pixel(50, 50)), qRound(0.58 * 255));
    }

    // The generated picture: scale × size pixels; glows keep their relative places at any size.
    void wallpaper()
    {
        TempHome home;
        for (const QSizeF size : {QSizeF(300, 200), QSizeF(90, 400)}) {
            for (bool dark : {false, true}) {
                const QImage w = Wallpaper::picture(size, dark);
                QCOMPARE(w.size(), (size * 2).toSize());
                QCOMPARE(w.devicePixelRatio(), 2.0);
                const QColor base = dark ? QColor(0x0D0C2A) : QColor(0xECE8FF);
                const QColor glow1 = dark ? QColor(0x2B2A7A) : QColor(0xC9C4F5);
                // Glow 1 sits at (0.22, 0.70) from the bottom left: near its centre its colour dominates.
                const QColor at = w.pixelColor(int(0.22 * w.width()), int(0.30 * w.height()));
                auto distance = [](QColor a, QColor b) {
                    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
                };
                QVERIFY(distance(at, glow1) < distance(at, base));
                QCOMPARE(qAlpha(w.pixel(0, 0)), 255);
            }
        }
    }
};

ONDREL_TEST(BackdropTest)
#include "tst_backdrop.moc"
