// Burning boxes into a picture: the strength rules, whole pixels and clipping, what each style does to the
// pixels inside and outside its box, the naming of a redacted copy, the picture's size limit, and the faces
// and words found turned into boxes.
#include "editorfixtures.h"
#include "editors/foundboxes.h"
#include "editors/redaction.h"
#include "editors/redacteditor.h"
#include "backends/vision/facedetection.h"
#include "backends/vision/textrecognition.h"
#include "testrunner.h"

#include <QFont>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

Q_DECLARE_METATYPE(geo::Rect)
Q_DECLARE_METATYPE(Redaction::Style)

using editorfixtures::noise;
using geo::Rect;

namespace {

// How many pixels of `rect` differ between the two pictures.
int changed(const QImage &a, const QImage &b, const QRect &rect)
{
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

} // namespace

class RedactionTest final : public QObject {
    Q_OBJECT

private slots:
    void strength_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("sigma");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::newRow("200 x 50") << 200.0 << 50.0 << 24.0 << 8 << 2;
        QTest::newRow("30 x 10: the floors") << 30.0 << 10.0 << 8.0 << 3 << 1;
        QTest::newRow("long and thin: 0.12 of the long side") << 1000.0 << 10.0 << 120.0 << 41 << 1;
        QTest::newRow("square: 0.35 of the short side") << 400.0 << 400.0 << 140.0 << 16 << 16;
        QTest::newRow("tall") << 10.0 << 100.0 << 12.0 << 1 << 4;
    }
    void strength()
    {
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(double, sigma);
        QFETCH(int, columns);
        QFETCH(int, rows);
        const Redaction::Strength s = Redaction::strength(width, height);
        QCOMPARE(s.sigma, sigma);
        QCOMPARE(s.columns, columns);
        QCOMPARE(s.rows, rows);
        QCOMPARE(Redaction::style(2), std::optional(Redaction::Style::pixelate));
        QVERIFY(!Redaction::style(3));
    }

    void pixels_data()
    {
        QTest::addColumn<Rect>("box");
        QTest::addColumn<QRect>("pixels");
        // In a 100 × 50 picture; boxes are y up, the pixels y down.
        QTest::newRow("whole") << Rect(10, 5, 20, 10) << QRect(10, 35, 20, 10);
        QTest::newRow("fractional edges widened") << Rect(10.2, 5.7, 4.6, 2.1) << QRect(10, 42, 5, 3);
        QTest::newRow("half outside, clipped") << Rect(-10, -10, 30, 20) << QRect(0, 40, 20, 10);
        QTest::newRow("past the top right") << Rect(90, 45, 30, 30) << QRect(90, 0, 10, 5);
        QTest::newRow("wholly outside") << Rect(200, 0, 10, 10) << QRect();
        QTest::newRow("not finite") << Rect(qInf(), 0, 10, 10) << QRect();
    }
    void pixels()
    {
        QFETCH(Rect, box);
        QFETCH(QRect, pixels);
        QCOMPARE(Redaction::pixels(box, QSize(100, 50)), pixels);
    }

    // Every style changes the pixels inside its box (the top-left 40 × 20 of a 160 × 100 picture) and no
    // other; a box outside changes nothing.
    void styles_data()
    {
        QTest::addColumn<Redaction::Style>("style");
        QTest::newRow("solid") << Redaction::Style::solid;
        QTest::newRow("blur") << Redaction::Style::blur;
        QTest::newRow("pixelate") << Redaction::Style::pixelate;
    }
    void styles()
    {
        QFETCH(Redaction::Style, style);
        const QImage picture = noise(160, 100);
        const std::optional<QImage> out =
            Redaction::apply(picture, {Rect(0, 80, 40, 20), Rect(500, 500, 10, 10)}, 1, style, Qt::red);
        QVERIFY(out);
        QCOMPARE(out->size(), picture.size());
        const QRect inside(0, 0, 40, 20);
        QVERIFY(changed(picture, *out, inside) > 40 * 20 * 9 / 10);
        QCOMPARE(changed(picture, *out, picture.rect()), changed(picture, *out, inside));
        if (style == Redaction::Style::solid)
            QCOMPARE(QColor(out->pixel(20, 10)), QColor(Qt::red));
    }

    // A 200 × 50 box shows 8 × 2 flat blocks of 25 × 25; a copy a fifth the size burned at 0.2 has the same
    // blocks, a fifth the size.
    void pixelBlocks_data()
    {
        QTest::addColumn<double>("factor");
        QTest::newRow("full size") << 1.0;
        QTest::newRow("a fifth") << 0.2;
    }
    void pixelBlocks()
    {
        QFETCH(double, factor);
        const int block = int(std::lround(25 * factor));
        const QImage picture = noise(int(400 * factor), int(200 * factor));
        const Rect box(0, 0, 200 * factor, 50 * factor);
        const std::optional<QImage> out = Redaction::apply(picture, {box}, factor, Redaction::Style::pixelate, {});
        QVERIFY(out);
        const int bottom = picture.height() - 1;
        for (int column = 0; column < 8; ++column)
            for (int row = 0; row < 2; ++row) {
                const int x0 = column * block, y0 = bottom - row * block;
                const QRgb colour = out->pixel(x0, y0);
                QCOMPARE(out->pixel(x0 + block - 1, y0 - block + 1), colour);
                if (column > 0)
                    QVERIFY(out->pixel(x0 - 1, y0) != colour);
            }
    }

    // Later boxes lie over earlier ones, and a blur shows the unredacted picture, not the box under it; an
    // empty list gives the picture back; a fill with no colour is black.
    void layering()
    {
        const QImage picture = noise(100, 100);
        const std::optional<QImage> same = Redaction::apply(picture, {}, 1, Redaction::Style::blur, {});
        QVERIFY(same);
        QCOMPARE(changed(picture, *same, picture.rect()), 0);

        const std::optional<QImage> solid =
            Redaction::apply(picture, {Rect(0, 0, 60, 60), Rect(40, 40, 60, 60)}, 1, Redaction::Style::solid, QColor());
        QVERIFY(solid);
        QCOMPARE(QColor(solid->pixel(50, 50)), QColor(Qt::black));

        // The small box over the large one is the blur of the picture itself, as if it were alone.
        const std::optional<QImage> blurred =
            Redaction::apply(picture, {Rect(0, 0, 100, 100), Rect(20, 20, 40, 40)}, 1, Redaction::Style::blur, {});
        const std::optional<QImage> alone =
            Redaction::apply(picture, {Rect(20, 20, 40, 40)}, 1, Redaction::Style::blur, {});
        QVERIFY(blurred && alone);
        QCOMPARE(changed(*blurred, *alone, QRect(20, 40, 40, 40)), 0);
    }

    // A transparent picture keeps its transparency outside the boxes.
    void transparency()
    {
        QImage picture(60, 40, QImage::Format_ARGB32);
        picture.fill(Qt::transparent);
        const std::optional<QImage> out = Redaction::apply(picture, {Rect(0, 0, 10, 10)}, 1, Redaction::Style::solid, Qt::blue);
        QVERIFY(out);
        QCOMPARE(qAlpha(out->pixel(30, 10)), 0);
        QCOMPARE(QColor(out->pixel(5, 35)), QColor(Qt::blue));
    }

    void scaled()
    {
        const QImage picture = noise(40, 20);
        QCOMPARE(Redaction::scaled(picture, QSizeF(10.9, 5.2))->size(), QSize(10, 5));
        QVERIFY(!Redaction::scaled(picture, QSizeF(qInf(), 5)));
        QVERIFY(!Redaction::scaled(picture, QSizeF(0.5, 5)));
    }

    void outputs_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("extension");
        QTest::newRow("JPG") << "Photo.JPG" << "jpg";
        QTest::newRow("jpeg") << "a.jpeg" << "jpeg";
        QTest::newRow("heic") << "a.HEIC" << "heic";
        QTest::newRow("tiff") << "a.tiff" << "tiff";
        QTest::newRow("png") << "a.png" << "png";
        QTest::newRow("gif") << "a.gif" << "png";
        QTest::newRow("webp") << "a.webp" << "png";
        QTest::newRow("bmp") << "a.bmp" << "png";
    }
    void outputs()
    {
        QFETCH(QString, source);
        QFETCH(QString, extension);
        QCOMPARE(RedactEditor::output(source).extension, extension);
    }

    // A picture longer than the limit on either side is refused, never read smaller; one at the limit is read
    // whole.
    void sizeLimit()
    {
        QTemporaryDir dir;
        const QString over = dir.filePath(QStringLiteral("over.png"));
        const QString at = dir.filePath(QStringLiteral("at.png"));
        QImage(1, RedactEditor::largestSide + 1, QImage::Format_RGB32).save(over);
        QImage(RedactEditor::largestSide, 2, QImage::Format_RGB32).save(at);
        QVERIFY(!RedactEditor::load(over));
        const std::optional<QImage> loaded = RedactEditor::load(at);
        QVERIFY(loaded);
        QCOMPARE(loaded->size(), QSize(RedactEditor::largestSide, 2));
        QVERIFY(!RedactEditor::load(dir.filePath(QStringLiteral("missing.png"))));
    }

    // A detector's rectangle (y down) becomes a normalised box (y up), then a box of the picture grown by 4.
    void foundBoxes_data()
    {
        QTest::addColumn<QRect>("found");
        QTest::addColumn<QRectF>("normalised");
        QTest::addColumn<Rect>("box");
        // In a 200 × 100 picture.
        QTest::newRow("top left") << QRect(0, 0, 50, 20) << QRectF(0, 0.8, 0.25, 0.2) << Rect(-4, 76, 58, 28);
        QTest::newRow("bottom right") << QRect(150, 90, 50, 10) << QRectF(0.75, 0, 0.25, 0.1) << Rect(146, -4, 58, 18);
        QTest::newRow("middle") << QRect(100, 40, 20, 20) << QRectF(0.5, 0.4, 0.1, 0.2) << Rect(96, 36, 28, 28);
    }
    void foundBoxes()
    {
        QFETCH(QRect, found);
        QFETCH(QRectF, normalised);
        QFETCH(Rect, box);
        const QRectF n = FoundBoxes::normalised(found, QSize(200, 100));
        QCOMPARE(n, normalised);
        QCOMPARE(FoundBoxes::boxes({n}, QSize(200, 100)), QList<Rect>{box});
        QVERIFY(FoundBoxes::normalised(found, QSize()).isEmpty());
    }

    // Words printed on a page are found where they were printed; a blank page has no faces.
    void detectors()
    {
        QImage page(900, 300, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(64);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRect(50, 100, 800, 100), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("SECRET NUMBER"));
        painter.end();
        const QList<QRect> words = backends::textrecognition::words(page);
        QCOMPARE(words.size(), 2);
        for (const QRect &word : words)
            QVERIFY2(QRect(40, 90, 820, 120).contains(word), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(word.x()).arg(word.y()).arg(word.width()).arg(word.height())));
        QVERIFY(words[0].right() < words[1].left());

        const std::optional<QList<QRect>> faces = backends::facedetection::faces(page);
        QVERIFY(faces);
        QVERIFY(faces->isEmpty());
    }
};

ONDREL_TEST(RedactionTest)
#include "tst_redaction.moc"
