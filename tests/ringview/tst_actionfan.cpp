// The drop actions fanned out on the arc for the kinds of drag a user makes: the track behind the action
// chips is drawn whole, round ends included, whatever the ring's size and the fan's direction.
#include "drop/actiontiles.h"
#include "drop/availability.h"
#include "ringview/canvas/paintercanvas.h"
#include "ringview/ringview.h"

#include "chipfixtures.h"
#include "testrunner.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

QList<QUrl> dragged(const QDir &dir, const QStringList &names)
{
    QList<QUrl> files;
    for (const QString &name : names) {
        const QString path = dir.filePath(name);
        if (name.endsWith(QLatin1String(".pdf"))) {
            QPdfWriter pdf(path);
            QPainter page(&pdf);
            page.drawText(100, 100, QStringLiteral("Page"));
        } else if (name.endsWith(QLatin1String(".docx"))) {
            QFile file(path);
            if (file.open(QIODevice::WriteOnly))
                file.write("PK\x03\x04");
        } else {
            QImage picture(8, 8, QImage::Format_RGB32);
            picture.fill(Qt::darkCyan);
            picture.save(path);
        }
        files << QUrl::fromLocalFile(path);
    }
    return files;
}

QList<WindowChip> actionChips(DropAction::Group group, const QList<QUrl> &files)
{
    QList<WindowChip> chips;
    for (const DropAction action : Availability::actions(group, files))
        chips << WindowChip(WindowChip::Action{action.rawValue(), action.title(), [action](bool dark) {
            return QIcon(QPixmap::fromImage(ActionTiles::icon(action, dark, 80)));
        }});
    return chips;
}

// The whole view drawn, at one pixel per point.
QImage wholeFrame(const RingView &view)
{
    QImage frame(view.size(), QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::Antialiasing);
    PainterCanvas canvas(painter, view.height());
    view.drawFrame(canvas);
    return frame;
}

// The drawn pixels of `frame` that lie in none of `areas` (view points, y up): what a pass that repaints
// those areas alone leaves out.
int drawnOutside(const QImage &frame, const QList<geo::Rect> &areas)
{
    int count = 0;
    for (int y = 0; y < frame.height(); ++y) {
        const geo::Point row{0, frame.height() - y - 0.5};
        for (int x = 0; x < frame.width(); ++x) {
            const geo::Point p{x + 0.5, row.y};
            if (qAlpha(frame.pixel(x, y)) > 8
                && std::none_of(areas.begin(), areas.end(), [&](const geo::Rect &a) { return a.contains(p); }))
                ++count;
        }
    }
    return count;
}

} // namespace

class ActionFanTest final : public QObject {
    Q_OBJECT

private slots:
    void trackIsDrawnWhole_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::newRow("a JPEG") << QStringList{"photo.jpg"};
        QTest::newRow("a PNG") << QStringList{"shot.png"};
        QTest::newRow("a PDF") << QStringList{"paper.pdf"};
        QTest::newRow("a DOCX") << QStringList{"letter.docx"};
        QTest::newRow("three files") << QStringList{"a.jpg", "b.png", "c.jpg"};
    }

    // Rings of a few to many slots, placed in the middle and near the edges, the groups last as the ring shows
    // them while files are dragged: everything a group's fan draws lies in what the view repaints, the
    // ring's square and the chips' area, each on its own.
    void trackIsDrawnWhole()
    {
        QFETCH(QStringList, names);
        QTemporaryDir dir;
        const QList<QUrl> files = dragged(QDir(dir.path()), names);
        const QList<DropAction::Group> groups = Availability::groups(files);
        QVERIFY(!groups.isEmpty());
        for (const geo::Point centre : {geo::Point{600, 450}, geo::Point{250, 680}})
        for (const int appCount : {1, 2, 4, 7, 11}) {
            RingView view;
            view.resize(1200, 900);
            QList<RingApp> apps;
            for (int i = 0; i < appCount; ++i)
                apps << fixtures::ringApp(QStringLiteral("app%1").arg(i), qint32(100 + i));
            for (const DropAction::Group group : groups)
                apps << RingApp::actions(group, ActionTiles::groupIcon(group, true, files));
            view.setLayout(RingLayout(int(apps.size())));
            view.setRingCenter(centre);
            view.setApps(apps);
            view.setWindowLayout(WindowLayout::arc);
            for (int g = 0; g < groups.size(); ++g) {
                const int slot = appCount + g;
                view.setSelectedApp(slot);
                view.showChips(actionChips(groups[g], files), slot, true);
                QVERIFY(view.chipsOnArc());
                const geo::Rect ring = view.state().ringRect().insetBy(-RingView::ringMargin, -RingView::ringMargin);
                QVERIFY2(drawnOutside(wholeFrame(view), {ring, view.chipsBaseRect()}) == 0,
                         qPrintable(QStringLiteral("%1 slots, %2 group at %3 %4").arg(apps.size()).arg(toRaw(groups[g])).arg(centre.x).arg(centre.y)));
            }
        }
    }
};

ONDREL_TEST(ActionFanTest)
#include "tst_actionfan.moc"
