// The results folder's icon: drawn at every size asked, from the theme's folder size that stays sharp, with
// a mark that shows on dark folder pictures as on light ones.
#include "ring/resultsfoldericon.h"

#include "testrunner.h"

#include <QPixmap>
#include <QTest>

namespace {

// A folder picture of one colour, as a theme's icon would give it.
QIcon plainFolder(const QColor &colour)
{
    QPixmap pixmap(64, 64);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

double luminance(const QColor &c)
{
    return 0.2126 * c.redF() + 0.7152 * c.greenF() + 0.0722 * c.blueF();
}

} // namespace

class ResultsFolderIconTest final : public QObject {
    Q_OBJECT

private slots:
    void sourceSize_data()
    {
        QTest::addColumn<QList<QSize>>("available");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<QSize>("source");
        // A bitmap theme with small sizes and one large one (the folder of a common theme): the large one,
        // scaled down, not 48 scaled up.
        const QList<QSize> gapped{{16, 16}, {22, 22}, {24, 24}, {32, 32}, {48, 48}, {512, 512}};
        QTest::newRow("next larger") << gapped << 104 << QSize(512, 512);
        QTest::newRow("exact") << gapped << 48 << QSize(48, 48);
        QTest::newRow("only smaller") << QList<QSize>{{16, 16}, {32, 32}} << 104 << QSize(32, 32);
        QTest::newRow("scalable") << QList<QSize>{} << 104 << QSize(104, 104);
    }

    void sourceSize()
    {
        QFETCH(QList<QSize>, available);
        QFETCH(int, pixels);
        QFETCH(QSize, source);
        QCOMPARE(ResultsFolderIcon::sourceSize(available, pixels), source);
    }

    // The ring asks the icon for the pixels its slot covers on the screen: each is drawn at that size.
    void everySizeIsDrawnAnew()
    {
        const QIcon icon = ResultsFolderIcon::icon();
        for (const int pixels : {52, 104, 208}) {
            const QImage drawn = icon.pixmap(QSize(pixels, pixels), 1.0).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
            QCOMPARE(drawn, ResultsFolderIcon::picture(pixels));
        }
    }

    // The mark's centre disc stands apart from a light folder, and its white edge from a dark one.
    void markShowsOnDarkAndLightFolders()
    {
        const int side = 512;
        const QPoint disc(256, int(512 - 0.41 * 512));
        const QPoint edge(256 - 76 - 11 - 4, disc.y()); // just outside the ring's stroke, in the white edge
        for (const QColor folder : {QColor(0x30, 0x30, 0x30), QColor(0x9C, 0xC3, 0xEC), QColor(0xE8, 0xE8, 0xE8)}) {
            const QImage icon = ResultsFolderIcon::picture(plainFolder(folder), side);
            const double under = luminance(folder);
            const double mark = luminance(icon.pixelColor(disc));
            const double rim = luminance(icon.pixelColor(edge));
            QVERIFY2(std::max(std::abs(mark - under), std::abs(rim - under)) > 0.3,
                     qPrintable(QStringLiteral("%1: folder %2, mark %3, edge %4").arg(folder.name()).arg(under).arg(mark).arg(rim)));
            QVERIFY(icon.pixelColor(disc).blue() > icon.pixelColor(disc).red());
        }
    }
};

ONDREL_TEST(ResultsFolderIconTest)
#include "tst_resultsfoldericon.moc"
