// The GIF writer every GIF goes through (a still, a movie's frames): the shared palette, exact where the
// colours are few and diffused where they are many, frames with their delays, looping, frames written as the
// part that changed, and transparency.
#include "testrunner.h"

#include "backends/gif/gifpalette.h"
#include "backends/gif/gifwriter.h"

#include <QBuffer>
#include <QImageReader>
#include <QTest>

namespace {

QImage filled(QSize size, QRgb colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// Every frame of the GIF in `bytes` as shown, with its delay in milliseconds.
QList<std::pair<QImage, int>> readBack(const QByteArray &bytes, int *loops = nullptr)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    QList<std::pair<QImage, int>> frames;
    while (reader.canRead()) {
        const QImage frame = reader.read();
        if (frame.isNull())
            break;
        frames.append({frame.convertToFormat(QImage::Format_ARGB32), reader.nextImageDelay()});
    }
    if (loops)
        *loops = reader.loopCount();
    return frames;
}

QByteArray written(const QList<GifWriter::Frame> &frames, const GifWriter::Options &options)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return GifWriter::write(buffer, frames, options) == GifWriter::Result::done ? bytes : QByteArray();
}

} // namespace

class GifWriterTest final : public QObject {
    Q_OBJECT

private slots:
    // A picture of few colours keeps them exactly, pure white and black included.
    void fewColoursAreExact()
    {
        QImage picture(30, 20, QImage::Format_RGB32);
        const QList<QRgb> colours{qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(254, 1, 127), qRgb(10, 200, 30)};
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x)
                picture.setPixel(x, y, colours[(x / 3 + y) % colours.size()]);
        GifPalette palette;
        palette.count(picture);
        palette.build();
        QVERIFY(palette.exact());
        QCOMPARE(palette.colours().size(), colours.size());
        const std::optional<QByteArray> bytes = GifWriter::still(picture);
        QVERIFY(bytes);
        const auto frames = readBack(*bytes);
        QCOMPARE(frames.size(), 1);
        QCOMPARE(frames[0].first, picture.convertToFormat(QImage::Format_ARGB32));
    }

    // A smooth gradient of thousands of colours: the palette is cut to 256 and the error spread, so each
    // stretch of the picture keeps its own mean colour.
    void manyColoursKeepTheirMeans()
    {
        QImage picture(256, 64, QImage::Format_RGB32);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 256; ++x)
                picture.setPixel(x, y, qRgb(x, (x * 3 + y * 2) % 256, 255 - y * 4));
        GifPalette palette;
        palette.count(picture);
        palette.build();
        QVERIFY(!palette.exact());
        QCOMPARE(palette.colours().size(), 256);
        const std::optional<QByteArray> bytes = GifWriter::still(picture);
        QVERIFY(bytes);
        const QImage back = readBack(*bytes).value(0).first;
        QCOMPARE(back.size(), picture.size());
        for (int by = 0; by < 64; by += 16) {
            for (int bx = 0; bx < 256; bx += 16) {
                double wanted[3] = {}, got[3] = {};
                for (int y = by; y < by + 16; ++y) {
                    for (int x = bx; x < bx + 16; ++x) {
                        const QRgb a = picture.pixel(x, y), b = back.pixel(x, y);
                        wanted[0] += qRed(a), wanted[1] += qGreen(a), wanted[2] += qBlue(a);
                        got[0] += qRed(b), got[1] += qGreen(b), got[2] += qBlue(b);
                    }
                }
                for (int c = 0; c < 3; ++c)
                    QVERIFY2(qAbs(wanted[c] - got[c]) / 256 < 6,
                             qPrintable(QStringLiteral("block %1,%2 channel %3: %4 against %5")
                                            .arg(bx).arg(by).arg(c).arg(got[c] / 256).arg(wanted[c] / 256)));
            }
        }
    }

    // Frames keep their delays and order, a frame like the one before included; the animation loops.
    void framesWithDelays()
    {
        const QSize size(40, 30);
        QImage moved = filled(size, qRgb(0, 0, 255));
        QImage corner = moved;
        for (int y = 20; y < 30; ++y)
            for (int x = 25; x < 40; ++x)
                corner.setPixel(x, y, qRgb(255, 255, 0));
        const QList<GifWriter::Frame> frames{{filled(size, qRgb(255, 0, 0)), 8}, {moved, 9}, {moved, 8}, {corner, 9}};
        GifWriter::Options options;
        options.loop = true;
        QList<double> told;
        options.onward = [&](double fraction) {
            told << fraction;
            return true;
        };
        const QByteArray bytes = written(frames, options);
        QVERIFY(!bytes.isEmpty());
        QVERIFY(std::is_sorted(told.begin(), told.end()));
        QCOMPARE(told.last(), 1.0);
        int loops = 0;
        const auto back = readBack(bytes, &loops);
        QCOMPARE(loops, -1);
        QCOMPARE(back.size(), frames.size());
        for (int i = 0; i < frames.size(); ++i) {
            QCOMPARE(back[i].second, frames[i].delay * 10);
            QCOMPARE(back[i].first, frames[i].image);
        }
    }

    // Transparent pixels stay clear in a still and in every frame of an animation, never showing the frame
    // before through them.
    void transparency()
    {
        QImage half = filled(QSize(20, 10), qRgba(0, 0, 0, 0));
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                half.setPixel(x, y, qRgba(0, 200, 0, 255));
        const QImage other = half.mirrored(true, false);
        const QByteArray bytes = written({{half, 10}, {other, 10}}, {});
        const auto back = readBack(bytes);
        QCOMPARE(back.size(), 2);
        QCOMPARE(qAlpha(back[0].first.pixel(15, 5)), 0);
        QCOMPARE(back[0].first.pixel(5, 5), qRgb(0, 200, 0));
        QCOMPARE(qAlpha(back[1].first.pixel(5, 5)), 0);
        QCOMPARE(back[1].first.pixel(15, 5), qRgb(0, 200, 0));
    }

    // The smallest pictures, and one with no opaque pixel at all (a palette of no colours).
    void edgePictures_data()
    {
        QTest::addColumn<QImage>("picture");
        QTest::newRow("one pixel") << filled(QSize(1, 1), qRgb(255, 255, 255));
        QTest::newRow("one row") << filled(QSize(7, 1), qRgb(0, 0, 0));
        QTest::newRow("all clear") << filled(QSize(3, 5), qRgba(0, 0, 0, 0));
    }
    void edgePictures()
    {
        QFETCH(QImage, picture);
        const std::optional<QByteArray> bytes = GifWriter::still(picture);
        QVERIFY(bytes);
        const auto back = readBack(*bytes);
        QCOMPARE(back.size(), 1);
        QCOMPARE(back[0].first, picture);
    }

    void refusals()
    {
        QVERIFY(!GifWriter::still(QImage()));
        QVERIFY(written({{filled(QSize(4, 4), qRgb(1, 2, 3)), 8}, {filled(QSize(5, 4), qRgb(1, 2, 3)), 8}}, {}).isEmpty());
        // A stop asked while the colours are counted ends the work.
        GifWriter::Options options;
        options.onward = [](double) { return false; };
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QCOMPARE(GifWriter::write(buffer, {{filled(QSize(4, 4), qRgb(1, 2, 3)), 8}}, options), GifWriter::Result::stopped);
    }
};
ONDREL_TEST(GifWriterTest)

#include "tst_gifwriter.moc"
