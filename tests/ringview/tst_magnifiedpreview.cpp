#include "ringview/chips/chiplayout.h"
#include "ringview/chips/magnifiedpreview.h"

#include "chipfixtures.h"
#include "testrunner.h"

#include <QTest>

#include <cmath>

namespace {
const geo::Point centre{1000, 600};

// Three window chips with thumbnails fanned out above an 8-slot ring; pictures of `picture` size.
RingViewState fan(QSize picture, WindowLayout layout = WindowLayout::arc, geo::Rect bounds = {0, 0, 2000, 1200})
{
    RingViewState s;
    s.layout = RingLayout(8);
    s.ringCenter = centre;
    s.placementBounds = bounds;
    s.showsThumbnails = true;
    s.windowLayout = layout;
    s.thumbnail = [picture](quint32) {
        return picture.isEmpty() ? QImage() : QImage(picture, QImage::Format_ARGB32_Premultiplied);
    };
    QList<WindowChip> w;
    for (int i = 0; i < 3; ++i)
        w.append(fixtures::window(QStringLiteral("w%1").arg(i), quint32(i + 1)));
    ChipLayout::show(s, w, 0, false);
    return s;
}

bool near(double a, double b)
{
    return std::abs(a - b) < 1e-6;
}
} // namespace

class MagnifiedPreviewTest final : public QObject {
    Q_OBJECT

private slots:
    void firstSizeFromThePicture_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<double>("previewWidth");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::newRow("16:10") << QSize(1600, 1000) << 280.0 << 280.0 << 175.0;
        QTest::newRow("4:3, height limit") << QSize(800, 600) << 280.0 << 253.0 + 1.0 / 3 << 190.0;
        QTest::newRow("no picture: 1.6") << QSize() << 280.0 << 280.0 << 175.0;
        QTest::newRow("wide setting") << QSize(1600, 1000) << 640.0 << 640.0 << 400.0;
    }
    void firstSizeFromThePicture()
    {
        QFETCH(QSize, picture);
        QFETCH(double, previewWidth);
        QFETCH(double, width);
        QFETCH(double, height);
        RingViewState s = fan(picture);
        s.previewWidth = previewWidth;
        const geo::Rect m = MagnifiedPreview::magnifiedFrame(s, 0);
        QVERIFY2(near(m.width(), width) && near(m.height(), height),
                 qPrintable(QStringLiteral("%1 × %2").arg(m.width()).arg(m.height())));
        // It grows outward from the chip: the inner edge stays, and it keeps clear of the ring.
        QVERIFY(m.minY() >= s.chips[0].frame.minY() - 1e-9);
    }

    void shrinksUntilItFitsThenStops()
    {
        // A top edge 240 above the centre (the cards reach 230) pushes every preview back onto the ring:
        // every width is tried, down to the last one (280, 246.4, 216.832, 190.81216, 167.9147008).
        RingViewState s = fan(QSize(1600, 1000), WindowLayout::arc, {0, 0, 2000, 600 + 240});
        QCOMPARE(s.activeLayout, WindowLayout::arc);
        const geo::Rect m = MagnifiedPreview::magnifiedFrame(s, 0);
        QVERIFY2(near(m.width(), 167.9147008), qPrintable(QString::number(m.width())));
    }

    void desktopsAreAtMost180Wide()
    {
        RingViewState s;
        s.layout = RingLayout(8);
        s.ringCenter = centre;
        s.placementBounds = {0, 0, 2000, 1200};
        s.windowLayout = WindowLayout::off;
        s.previewWidth = 640;
        ChipLayout::show(s, {fixtures::desktop(0), fixtures::desktop(1)}, 0, true);
        QCOMPARE(s.activeLayout, WindowLayout::arc);
        QCOMPARE(MagnifiedPreview::magnifiedFrame(s, 0).width(), 180.0);
        // In the column Desktops get no preview; on the arc they do.
        s.selectedChip = 0;
        QVERIFY(MagnifiedPreview::openPreview(s, 10));
        s.activeLayout = WindowLayout::column;
        QVERIFY(!MagnifiedPreview::openPreview(s, 10));
    }

    void openingFollowsTheClock()
    {
        RingViewState s = fan(QSize(1600, 1000));
        s.selectedChip = 0;
        s.chipSelectedAt = 5;
        const geo::Rect start = s.chips[0].frame;
        const geo::Rect end = MagnifiedPreview::magnifiedFrame(s, 0);
        QCOMPARE(MagnifiedPreview::openPreview(s, 5)->rect, start);
        const geo::Rect half = MagnifiedPreview::openPreview(s, 5.05)->rect;
        QVERIFY(near(half.width(), start.width() + (end.width() - start.width()) * 0.875));
        QVERIFY(MagnifiedPreview::animating(s, 5.05));
        QCOMPARE(MagnifiedPreview::openPreview(s, 5.1)->rect, end);
        QVERIFY(!MagnifiedPreview::animating(s, 5.1));
        s.reduceMotion = true;
        QCOMPARE(MagnifiedPreview::openPreview(s, 5)->rect, end);
        QVERIFY(!MagnifiedPreview::animating(s, 5));
        // Without thumbnails there is no preview at all.
        s.showsThumbnails = false;
        QVERIFY(!MagnifiedPreview::openPreview(s, 6));
    }

    void columnPreviewAvoidsTheColumn()
    {
        // The column sits right of the ring (slot 2 of 8) with little room beyond it: the preview opens
        // elsewhere and never over the column.
        RingViewState s = fan(QSize(1600, 1000), WindowLayout::column, {0, 0, 1000 + 126 + 12 + 280 + 40, 1200});
        s.chips.clear();
        QList<WindowChip> w;
        for (int i = 0; i < 3; ++i)
            w.append(fixtures::window(QStringLiteral("w%1").arg(i), quint32(i + 1)));
        ChipLayout::show(s, w, 2, false);
        QCOMPARE(s.activeLayout, WindowLayout::column);
        const geo::Rect m = MagnifiedPreview::magnifiedFrame(s, 1);
        QVERIFY(!m.intersects(ChipLayout::chipsBounds(s)));
        QVERIFY(s.placementArea().insetBy(-0.5, -0.5).contains(m));
        // The column start rectangle: the small picture inside the row.
        s.selectedChip = 1;
        s.chipSelectedAt = 0;
        const geo::Rect f = s.chips[1].frame;
        QCOMPARE(MagnifiedPreview::openPreview(s, 0)->rect, geo::Rect(f.minX() + 6, f.minY() + 6, 60, 36));
    }

    void neighboursAndBaseRect()
    {
        RingViewState s = fan(QSize(1600, 1000));
        // Fan order is 0 at the centre, 1 clockwise, 2 counter-clockwise.
        QCOMPARE(MagnifiedPreview::arcNeighbors(s, 0), (QList<int>{1, 2}));
        QCOMPARE(MagnifiedPreview::arcNeighbors(s, 1), (QList<int>{0}));
        QCOMPARE(MagnifiedPreview::arcNeighbors(s, 7), QList<int>{});
        const geo::Rect plain = MagnifiedPreview::chipsBaseRect(s);
        // The chips and, on the arc, the track behind them, with room for their shadows.
        QCOMPARE(plain, ChipLayout::chipsBounds(s).united(ChipLayout::arcTrackBounds(s)).insetBy(-30, -30));
        s.selectedChip = 0; // the enlarged neighbours are in the area
        const geo::Rect grown = MagnifiedPreview::chipsBaseRect(s);
        QVERIFY(grown.contains(plain));
        for (const int n : MagnifiedPreview::arcNeighbors(s, 0)) {
            const WindowChip &c = s.chips[n];
            QVERIFY(grown.contains(MagnifiedPreview::outwardFrame(s, c.frame.size * 1.12, c).insetBy(-30, -30)));
        }
        RingViewState one = fan(QSize());
        one.chips = one.chips.first(1);
        QVERIFY(MagnifiedPreview::arcNeighbors(one, 0).isEmpty());
    }
};

ONDREL_TEST(MagnifiedPreviewTest)
#include "tst_magnifiedpreview.moc"
