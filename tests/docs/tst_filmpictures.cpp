// The film's pictures: its Linux desktop with windows and a top bar, the end card, the cover and the
// generated wallpapers.
#include "docs/cover.h"
#include "docs/docsoutput.h"
#include "docs/endcard.h"
#include "docs/filmdesktop.h"
#include "docs/filmscript.h"
#include "docs/generatedwallpaper.h"
#include "docsfixture.h"
#include "testrunner.h"

#include <QColorSpace>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace LaunchVideo;

namespace {

// The grain: the mean difference between neighbouring pixels, which a smooth gradient hardly has.
double spread(const QImage &image, QRect r)
{
    double sum = 0;
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x < r.right(); ++x, ++n)
            sum += std::abs(qGray(image.pixel(x + 1, y)) - qGray(image.pixel(x, y)));
    return sum / n;
}

} // namespace

class FilmPicturesTest final : public QObject {
    Q_OBJECT

private slots:
    void desktopLayers()
    {
        DocsFixture f;
        const DocsShots::Staged staged = DocsShots::stage(true);
        const QImage empty = desktop({}, true);
        QCOMPARE(empty.size(), QSize(3840, 2160));
        // With no windows the middle of the canvas is wallpaper (no generated one here: the backdrop).
        const QImage backdrop = DocsShots::wallpaper({width, height}, true);
        QVERIFY(near(at(empty, 1300, 600, 2), at(backdrop, 1300, 600, 2), 2));

        // Where all three windows overlap, the last listed is on top: reversing the list changes the pixel.
        const QImage a = desktop(sceneA(), true);
        const QImage reversed = desktop({sceneA()[2], sceneA()[1], sceneA()[0]}, true);
        QVERIFY(!near(at(a, 1300, 600, 2), at(backdrop, 1300, 600, 2), 2));
        QVERIFY(!near(at(a, 1300, 700, 2), at(reversed, 1300, 700, 2), 10)); // the city banner over the home page's
        // No dock along the bottom edge: the wallpaper shows there, windows or not.
        for (const double x : {480.0, 960.0, 1440.0})
            QVERIFY(near(at(a, x, 20, 2), at(backdrop, x, 20, 2), 2));
    }

    // The light bar is a white veil with dark text, the dark one a black veil with white text.
    void topBarAppearances()
    {
        DocsFixture f;
        const QImage dark = desktop({}, true), light = desktop({}, false);
        const QImage darkBackdrop = DocsShots::wallpaper({width, height}, true);
        const QImage lightBackdrop = DocsShots::wallpaper({width, height}, false);
        const double y = height - 4; // above the text
        QVERIFY(qGray(at(dark, 1000, y, 2).rgb()) < qGray(at(darkBackdrop, 1000, y, 2).rgb()));
        QVERIFY(qGray(at(light, 1000, y, 2).rgb()) > qGray(at(lightBackdrop, 1000, y, 2).rgb()) - 1);
    }

    void endCard()
    {
        DocsFixture f;
        const QImage card = endCardImage(true);
        QCOMPARE(card.size(), QSize(3840, 2160));
        // Without a generated wallpaper on disk the card stands on the documentation backdrop.
        const QImage backdrop = DocsShots::wallpaper({width, height}, true);
        QVERIFY(near(card.pixelColor(10, 10), backdrop.pixelColor(10, 10), 2));
        // The name is drawn white across the middle.
        bool white = false;
        for (int x = 1700; x < 2140 && !white; ++x)
            white = qGray(at(card, x / 2.0, 560, 2).rgb()) > 230;
        QVERIFY(white);
        // Above it the product's mark, in the ink too: no icon theme here holds ours.
        bool mark = false;
        for (double x = 880; x < 1040 && !mark; x += 0.5)
            mark = qGray(at(card, x, 700, 2).rgb()) > 230;
        QVERIFY(mark);
    }

    // The cover is written in the format its name says.
    void cover_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("dark") << true << "cover.jpg" << QByteArray("jpeg");
        QTest::newRow("light, PNG") << false << "cover.png" << QByteArray("png");
    }
    void cover()
    {
        QFETCH(bool, dark);
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        DocsFixture f;
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        QVERIFY(renderCover(path, dark));
        QImageReader reader(path);
        reader.setDecideFormatFromContent(true);
        QCOMPARE(reader.format(), format);
        const QImage picture = reader.read();
        QCOMPARE(picture.size(), QSize(1600, 900));
        const double grey = meanGrey(picture, QRect(0, 0, 1600, 900));
        QVERIFY(dark ? grey < 110 : grey > 140);
        QVERIFY(!renderCover(dir.filePath(QStringLiteral("missing/cover.jpg")), dark));
    }

    // JPEG unless the name asks for PNG; a name of any other kind is refused and nothing is written.
    void coverNames()
    {
        const QList<std::pair<QString, const char *>> names{
            {"cover.png", "png"}, {"Cover.PNG", "png"}, {"cover.jpeg", "jpg"}, {"a.b/cover", "jpg"},
            {"cover.webp", nullptr}, {"cover.png.txt", nullptr}};
        for (const auto &[name, format] : names)
            QVERIFY2(qstrcmp(coverFormat(name), format) == 0, qPrintable(name));
        DocsFixture f;
        QTemporaryDir dir;
        QVERIFY(!renderCover(dir.filePath(QStringLiteral("cover.webp")), true));
        QVERIFY(QDir(dir.path()).isEmpty());
    }

    void wallpaperTables()
    {
        QCOMPARE(Wallpaper::glows(true).size(), 7);
        QCOMPARE(Wallpaper::glows(false).size(), 6);
        QCOMPARE(Wallpaper::base(true), QColor::fromRgbF(22 / 255.f, 12 / 255.f, 38 / 255.f));
        QCOMPARE(Wallpaper::fileName(true), QStringLiteral("ondrel-dark.jpg"));
        QCOMPARE(Wallpaper::fileName(false), QStringLiteral("ondrel-light.jpg"));
    }

    // Both pictures are 5120 × 3200 in Display P3, written light first; the grain shows in flat areas, more in
    // the dark one.
    void generatedWallpapers()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("made/here"));
        QVERIFY(Wallpaper::renderAll(folder));
        double grain[2] = {0, 0};
        for (bool dark : {false, true}) {
            QImageReader reader(QDir(folder).filePath(Wallpaper::fileName(dark)));
            const QImage picture = reader.read();
            QCOMPARE(picture.size(), Wallpaper::pixels);
            QCOMPARE(picture.colorSpace(), QColorSpace(QColorSpace::DisplayP3));
            grain[dark] = spread(picture, QRect(2500, 1500, 64, 64));
        }
        QVERIFY(grain[0] > 0.2);
        QVERIFY(grain[1] > grain[0]);
        // The light glow 1 sits at the top left, so that corner is warmer than the base.
        const QImage light(QDir(folder).filePath(Wallpaper::fileName(false)));
        QVERIFY(light.pixelColor(400, 160).blue() < Wallpaper::base(false).blue() - 10);
        // A second run leaves both files as they are unless asked to replace them; with one of them there, the
        // other is not drawn either.
        QVERIFY(!Wallpaper::renderAll(folder));
        QVERIFY(QFile::remove(QDir(folder).filePath(Wallpaper::fileName(false))));
        QVERIFY(!Wallpaper::renderAll(folder));
        QVERIFY(!QFile::exists(QDir(folder).filePath(Wallpaper::fileName(false))));
        DocsOutput::setReplacing(true);
        const bool replaced = Wallpaper::renderAll(folder);
        DocsOutput::setReplacing(false);
        QVERIFY(replaced);
    }
};
ONDREL_TEST(FilmPicturesTest)

#include "tst_filmpictures.moc"
