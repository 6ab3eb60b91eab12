// The picture work inside the drop-action child: the size search of the compression, the presets, what a
// conversion keeps of a photo's orientation and metadata, GIF transparency, and what a picture that cannot
// be read or is too large gives, HEIC tiles coded side by side each in its place.
#include "dropchild/imagecompression.h"
#include "dropchild/images.h"
#include "dropchild/imagevision.h"
#include "dropfixtures.h"
#include "backends/pictures/imagemetadata.h"
#include "backends/pictures/heifcodec.h"
#include "testrunner.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace dropfixtures;

namespace {

QImage decode(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);
    return reader.read();
}

bool reddish(QRgb c) { return qRed(c) > 150 && qBlue(c) < 100; }
bool bluish(QRgb c) { return qBlue(c) > 150 && qRed(c) < 100; }

} // namespace

class ImageWorkTest final : public QObject {
    Q_OBJECT

private slots:
    // The sides tried, with an encoder whose size is the side in bytes times the quality: the starting side and
    // its repeated three quarters, eight at most; a side whose lowest quality fits is bisected there.
    void fitSearchesSidesAndQualities_data()
    {
        QTest::addColumn<double>("target");
        QTest::addColumn<QList<int>>("sides");
        QTest::addColumn<int>("encodings");
        QTest::addColumn<int>("resultBytes");
        // Even 4000 × 0.92 fits: one side, the lowest quality and six bisections up to 0.91.
        QTest::newRow("first side") << 4000.0 << QList<int>{4000} << 7 << 3641;
        // At 4000 even 0.3 gives 1200 > 1000; at 3000 it gives 900: bisected there, the best within 1000.
        QTest::newRow("second side") << 1000.0 << QList<int>{4000, 3000} << 8 << 987;
        // Nothing fits down to the eighth side: the smallest encoding made comes back, over the target.
        QTest::newRow("never") << 10.0 << QList<int>{4000, 3000, 2250, 1687, 1265, 948, 711, 533} << 8 << 159;
    }
    void fitSearchesSidesAndQualities()
    {
        QFETCH(double, target);
        QList<int> sides;
        int encodings = 0;
        const ImageCompression::Scaler scaler = [&](int side) -> std::optional<QImage> {
            sides << side;
            QImage image(1, 1, QImage::Format_RGB32);
            image.setText(QStringLiteral("side"), QString::number(side));
            return image;
        };
        const ImageCompression::Encoder encoder = [&](const QImage &image, double quality) -> std::optional<QByteArray> {
            ++encodings;
            return QByteArray(int(image.text(QStringLiteral("side")).toInt() * quality), 'x');
        };
        const std::optional<QByteArray> result = ImageCompression::fit(scaler, 4000, target, encoder);
        QVERIFY(result);
        QTEST(sides, "sides");
        QTEST(encodings, "encodings");
        QTEST(int(result->size()), "resultBytes");
    }

    void fitFailsWithItsParts()
    {
        int calls = 0;
        const ImageCompression::Scaler scaler = [](int) { return std::optional<QImage>(QImage(1, 1, QImage::Format_RGB32)); };
        // An encoder that fails in the middle of the bisection fails the search, earlier results or not.
        const ImageCompression::Encoder failing = [&](const QImage &, double) -> std::optional<QByteArray> {
            return ++calls < 3 ? std::optional<QByteArray>(QByteArray(1, 'x')) : std::nullopt;
        };
        QVERIFY(!ImageCompression::fit(scaler, 4000, 100, failing));
        const ImageCompression::Scaler none = [](int) { return std::optional<QImage>(); };
        QVERIFY(!ImageCompression::fit(none, 4000, 100, [](const QImage &, double) { return std::optional<QByteArray>(QByteArray()); }));
    }

    // The presets scale the longest side down, never up; a portrait photo comes out upright with an
    // orientation of 1, its maker kept and its place gone; transparency becomes white in JPEG.
    void presetsAndWhatTheyKeep()
    {
        QTemporaryDir dir;
        const QString photo = writeImage(dir.filePath("photo.jpg"), quarters(4000, 3000), "jpeg");
        QVERIFY(tag(photo, 6, true));
        const ImageCompression::Mode medium = ImageCompression::presets()[1].mode;
        QCOMPARE(medium, ImageCompression::Mode::preset(1080, 0.75));
        const std::optional<QByteArray> small = ImageCompression::compressed(photo, medium, ImageFiles::Format::jpeg);
        QVERIFY(small);
        const QImage image = decode(*small);
        // Stored 4000 × 3000 turned a quarter: 810 × 1080 upright, the red quarter now at the top right.
        QCOMPARE(image.size(), QSize(810, 1080));
        QVERIFY(reddish(image.pixel(image.width() - 20, 20)));
        QVERIFY(bluish(image.pixel(20, 20)));
        const std::optional<backends::imagemetadata::Metadata> kept = backends::imagemetadata::Metadata::fromFile(*small);
        QVERIFY(kept);
        QCOMPARE(kept->orientation(), 1);
        QVERIFY(!kept->hasLocation());

        const QString little = writeImage(dir.filePath("little.png"), quarters(600, 400), "png");
        QCOMPARE(decode(*ImageCompression::compressed(little, medium, ImageFiles::Format::jpeg)).width(), 600);

        QImage clear(40, 40, QImage::Format_ARGB32);
        clear.fill(Qt::transparent);
        const QString glass = writeImage(dir.filePath("glass.png"), clear, "png");
        const QImage flat = decode(*ImageCompression::compressed(glass, medium, ImageFiles::Format::jpeg));
        QVERIFY(qRed(flat.pixel(20, 20)) > 245 && qGreen(flat.pixel(20, 20)) > 245);
    }

    // A byte target is met by the real encoder; a reduction aims at its share of the file's size.
    void sizeAndReduction()
    {
        QTemporaryDir dir;
        QImage noise(1200, 900, QImage::Format_RGB32);
        for (int y = 0; y < noise.height(); ++y)
            for (int x = 0; x < noise.width(); ++x)
                noise.setPixel(x, y, qRgb((x * 7 + y * 13) % 256, (x * x + y) % 256, (x ^ y) % 256));
        const QString photo = writeImage(dir.filePath("busy.jpg"), noise, "jpeg", 95);
        const std::optional<QByteArray> fitted = ImageCompression::compressed(photo, ImageCompression::Mode::size(60000), ImageFiles::Format::jpeg);
        QVERIFY(fitted);
        QVERIFY(fitted->size() <= 60000);
        const qint64 whole = QFileInfo(photo).size();
        const std::optional<QByteArray> halved = ImageCompression::compressed(photo, ImageCompression::Mode::reduce(0.5), ImageFiles::Format::jpeg);
        QVERIFY(halved);
        QVERIFY(halved->size() <= whole / 2);
        QVERIFY(halved->size() > whole / 8); // the best quality within the target, not the least
    }

    // JPEG and TIFF keep the stored pixels and the orientation tag; PNG, HEIC, GIF and BMP, whose readers
    // mostly ignore the tag, get upright pixels and an orientation of 1. Everything else recorded is kept.
    void conversionsAndOrientation_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("turned");
        QTest::newRow("jpeg") << int(ImageFiles::Format::jpeg) << false;
        QTest::newRow("tiff") << int(ImageFiles::Format::tiff) << false;
        QTest::newRow("png") << int(ImageFiles::Format::png) << true;
        QTest::newRow("heic") << int(ImageFiles::Format::heic) << true;
        QTest::newRow("bmp") << int(ImageFiles::Format::bmp) << true;
        QTest::newRow("gif") << int(ImageFiles::Format::gif) << true;
    }
    void conversionsAndOrientation()
    {
        QFETCH(int, format);
        QFETCH(bool, turned);
        QTemporaryDir dir;
        const QString photo = writeImage(dir.filePath("photo.jpg"), quarters(64, 48), "jpeg");
        QVERIFY(tag(photo, 6, false));
        const QString out = dir.filePath("out");
        QVERIFY(Images::convert(photo, out, ImageFiles::Format(format)));
        const std::optional<ImageFiles::Picture> back = ImageFiles::read(out);
        QVERIFY(back);
        QCOMPARE(back->image.size(), turned ? QSize(48, 64) : QSize(64, 48));
        QCOMPARE(back->orientation, turned ? 1 : 6);
        // The red quarter: stored at the top left; upright, at the top right.
        QVERIFY(reddish(back->image.pixel(turned ? back->image.width() - 8 : 8, 8)));
        if (ImageFiles::Format(format) == ImageFiles::Format::heic) {
            // This exiv2 does not find the Exif item of a HEIF file; libheif hands it over as written.
            const std::optional<backends::heif::Picture> heif = backends::heif::read(out, 1'000'000, 100'000'000);
            QVERIFY(heif && heif->exif.contains("Ondrel Test Camera"));
        } else if (ImageFiles::Format(format) != ImageFiles::Format::gif && ImageFiles::Format(format) != ImageFiles::Format::bmp) {
            const std::optional<Tags> recorded = tags(out);
            QVERIFY(recorded);
            QCOMPARE(recorded->maker, QStringLiteral("Ondrel Test Camera"));
        }
    }

    // A picture larger than one tile is coded tile by tile into a grid, telling each tile as it goes; it reads
    // back whole, with every part where it was (across the seams and at the cut edges) and its Exif block.
    void heicInTiles()
    {
        const QImage picture = quarters(1100, 700); // three tiles across, two down, the last ones cut
        QList<double> heard;
        const QByteArray exif = QByteArray("MM\0*\0\0\0\x08", 8) + "Ondrel Test Camera";
        const std::optional<QByteArray> bytes = backends::heif::write(picture, backends::heif::Codec::hevc, 90, exif, {},
                                                                      [&](double f) { heard << f; });
        QVERIFY(bytes);
        QVERIFY2(heard.size() >= 6, qPrintable(QStringLiteral("%1 reports").arg(heard.size())));
        QVERIFY(std::is_sorted(heard.begin(), heard.end()));
        QCOMPARE(heard.last(), 1.0);
        QTemporaryDir dir;
        const QString path = dir.filePath("tiles.heic");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(*bytes) == bytes->size());
        file.close();
        QCOMPARE(backends::heif::size(path), std::optional(QSize(1100, 700)));
        const std::optional<backends::heif::Picture> back = backends::heif::read(path, 10'000'000, 1'000'000'000);
        QVERIFY(back);
        QCOMPARE(back->image.size(), QSize(1100, 700));
        for (const QPoint red : {QPoint(10, 10), QPoint(540, 340), QPoint(500, 20)})
            QVERIFY2(reddish(back->image.pixel(red)), qPrintable(QStringLiteral("%1,%2").arg(red.x()).arg(red.y())));
        for (const QPoint blue : {QPoint(600, 10), QPoint(1095, 695), QPoint(10, 690), QPoint(560, 360)})
            QVERIFY2(bluish(back->image.pixel(blue)), qPrintable(QStringLiteral("%1,%2").arg(blue.x()).arg(blue.y())));
        QVERIFY(back->exif.contains("Ondrel Test Camera"));
    }

    // The tiles are coded side by side and finish in any order: each one still comes back where it was, the
    // cut ones at the right and bottom edges too.
    void heicTilesInPlace()
    {
        constexpr int columns = 4, rows = 3;
        const QSize size(columns * 512 - 100, rows * 512 - 200);
        const auto colour = [](int c, int r) { return QColor::fromHsv((r * columns + c) * 360 / (columns * rows), 255, 230); };
        QImage picture(size, QImage::Format_RGB32);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                for (int y = r * 512; y < std::min(size.height(), r * 512 + 512); ++y)
                    std::fill_n(reinterpret_cast<QRgb *>(picture.scanLine(y)) + c * 512, std::min(512, size.width() - c * 512), colour(c, r).rgb());
        const std::optional<QByteArray> bytes = backends::heif::write(picture, backends::heif::Codec::hevc, 90, {}, {});
        QVERIFY(bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath("tiles.heic");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(*bytes) == bytes->size());
        file.close();
        const std::optional<backends::heif::Picture> back = backends::heif::read(path, 10'000'000, 1'000'000'000);
        QVERIFY(back);
        QCOMPARE(back->image.size(), size);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                const QPoint middle(std::min(c * 512 + 256, (c * 512 + size.width()) / 2), std::min(r * 512 + 256, (r * 512 + size.height()) / 2));
                const QColor got(back->image.pixel(middle)), wanted = colour(c, r);
                const int off = std::max({std::abs(got.red() - wanted.red()), std::abs(got.green() - wanted.green()), std::abs(got.blue() - wanted.blue())});
                QVERIFY2(off < 24, qPrintable(QStringLiteral("tile %1,%2 is %3, not %4").arg(c).arg(r).arg(got.name(), wanted.name())));
            }
        }
    }

    // GIF keeps transparency in its palette's transparent entry.
    void gifTransparency()
    {
        QTemporaryDir dir;
        QImage image(20, 10, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        for (int x = 0; x < 10; ++x)
            for (int y = 0; y < 10; ++y)
                image.setPixel(x, y, qRgba(0, 200, 0, 255));
        const QString png = writeImage(dir.filePath("half.png"), image, "png");
        QVERIFY(Images::convert(png, dir.filePath("half.gif"), ImageFiles::Format::gif));
        const QImage back = QImage(dir.filePath("half.gif")).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(qAlpha(back.pixel(15, 5)), 0);
        QCOMPARE(qAlpha(back.pixel(5, 5)), 255);
        QVERIFY(qGreen(back.pixel(5, 5)) > 180);
    }

    // Damaged, cut-short and oversized pictures give nothing and write nothing.
    void unreadablePictures()
    {
        QTemporaryDir dir;
        const QString photo = writeImage(dir.filePath("photo.jpg"), quarters(800, 600), "jpeg");
        const QString png = writeImage(dir.filePath("photo.png"), quarters(800, 600), "png");
        const QString heic = writeImage(dir.filePath("photo.heic"), quarters(256, 256), "heic");
        QVERIFY(!heic.isEmpty());
        for (const QString &bad : {truncated(photo, dir.filePath("cut.jpg")), truncated(png, dir.filePath("cut.png")),
                                   truncated(heic, dir.filePath("cut.heic")), hugePng(dir.filePath("huge.png"))}) {
            QVERIFY2(!ImageFiles::read(bad), qPrintable(bad));
            QVERIFY(!Images::convert(bad, dir.filePath("never.png"), ImageFiles::Format::png));
            QVERIFY(!QFileInfo::exists(dir.filePath("never.png")));
        }
        // A JPEG larger than may be decoded whole is still read scaled, where the action allows it.
        QVERIFY(ImageFiles::read(photo, {100, true}));
    }

    // A subject apart from its background is cut out, cropped and transparent around it; a plain picture has
    // no subject and writes nothing.
    void cutOut()
    {
        QTemporaryDir dir;
        const QString disc = writeImage(dir.filePath("disc.png"), subject(240, 180), "png");
        const QString out = dir.filePath("disc cut.png");
        QVERIFY(Images::cutOut(disc, out));
        const QImage cut = QImage(out).convertToFormat(QImage::Format_ARGB32);
        // The disc is 90 pixels across: the cut-out is about that, its corners clear and its middle red.
        QVERIFY2(cut.width() >= 80 && cut.width() <= 110 && cut.height() >= 80 && cut.height() <= 110, qPrintable(QStringLiteral("%1x%2").arg(cut.width()).arg(cut.height())));
        QCOMPARE(qAlpha(cut.pixel(1, 1)), 0);
        QVERIFY(reddish(cut.pixel(cut.width() / 2, cut.height() / 2)) && qAlpha(cut.pixel(cut.width() / 2, cut.height() / 2)) == 255);

        QImage plain(200, 150, QImage::Format_RGB32);
        plain.fill(QColor(120, 130, 140));
        const QString flat = writeImage(dir.filePath("plain.png"), plain, "png");
        QVERIFY(!Images::cutOut(flat, dir.filePath("plain cut.png")));
        QVERIFY(!QFileInfo::exists(dir.filePath("plain cut.png")));
    }

    void recognisedText()
    {
        QCOMPARE(Images::text(words(QStringLiteral("HELLO DROP 42"))).simplified(), QStringLiteral("HELLO DROP 42"));
        QImage blank(300, 100, QImage::Format_RGB32);
        blank.fill(Qt::white);
        QCOMPARE(Images::text(blank), QString());
    }
};

ONDREL_TEST(ImageWorkTest)
#include "tst_imagework.moc"
