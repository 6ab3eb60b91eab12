// The ring scene renderer and the ring pictures: the scene's size and crop rule, saving, the pictures'
// names, variants and set-ups, the looks strip and the share card.
#include "docs/ringpictures.h"
#include "docs/sampleactions.h"
#include "docs/scenerender.h"
#include "docs/shareimage.h"
#include "docsfixture.h"
#include "ringview/canvas/draw.h"
#include "ringview/looks/lookfactory.h"
#include "ringview/ringview.h"
#include "testrunner.h"

#include <QDir>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The one look these tests draw with, the glass ring over no background; only light or dark
// varies, so expected pictures can be compared with the plain wallpaper.
LookRef glass(bool dark)
{
    return LookRef(makeLook(RingStyle::glass, RingBackground::none, dark));
}

// Matches the whole name, trailing dash included. The pointer leads into the caller's list, so
// that list must be a variable that outlives it, and nullptr comes back when no name fits. The
// set-up test dereferences the result at once, so it may ask only for names that namesInOrder
// lists.
const DocsShots::RingPictures::Picture *named(const QList<DocsShots::RingPictures::Picture> &list, const QString &name)
{
    for (const auto &p : list)
        if (p.name == name)
            return &p;
    return nullptr;
}

// The view a picture's set-up leaves, as the scene renderer prepares it.
struct SetUpView {
    RingView view;
    // The set-up runs last because it selects slots and chips on a view that must already have its
    // apps, layout, centre, bounds and look. The layout takes its slot count from the picture's
    // own cast, since variants hold 12 or 16 slots and not the usual 14. The centre is half of
    // 1240 × 820.
    SetUpView(const DocsShots::RingPictures::Picture &p)
    {
        view.resize(1240, 820);
        view.setApps(p.staged.apps);
        view.setLayout(RingLayout(int(p.staged.apps.size()), 1));
        view.setRingCenter({620, 410});
        view.setPlacementBounds(geo::Rect{0, 0, 1240, 820}.insetBy(16, 16));
        view.setLook(glass(true));
        p.setUp(view);
    }
};

} // namespace

// Places are given in points of a 1240 × 820 scene while the pictures hold two pixels to a point,
// hence the doubled sizes and the 2 passed to at().
class RingSceneTest final : public QObject {
    Q_OBJECT

private slots:
    void uncroppedSceneIsTwiceTheSizeWithTheRingInTheMiddle()
    {
        DocsFixture f;
        const DocsShots::Staged staged = DocsShots::stage(true);
        const QImage plain = DocsShots::scene(staged, glass(true), true, {}, {});
        QCOMPARE(plain.size(), QSize(2480, 1640));
        const QImage desktop = DocsShots::wallpaper({1240, 820}, true);
        // The ring's icons sit around (620, 410); the corners show the desktop alone.
        QVERIFY(near(plain.pixelColor(4, 4), desktop.pixelColor(4, 4), 2));
        // The same 14 slots as the staged cast, so the angles computed here fall on the drawn
        // icons. One icon that differs from the wallpaper by more than 12 is enough, and the loop
        // stops there: a single icon may happen to resemble what is behind it.
        const RingLayout layout(14, 1);
        bool differs = false;
        for (int i = 0; i < 14 && !differs; ++i) {
            const geo::Point c = Draw::at({620, 410}, layout.angle(i), layout.radius);
            differs = !near(at(plain, c.x, c.y, 2), at(desktop, c.x, c.y, 2), 12);
        }
        QVERIFY(differs);
    }

    // With no chips the crop is the ring's square grown by the margin; a selected thumbnail's preview joins it.
    void cropRule()
    {
        DocsFixture f;
        const DocsShots::Staged staged = DocsShots::stage(true);
        DocsShots::SceneOptions o;
        o.crop = true;
        const QImage ring = DocsShots::scene(staged, glass(true), true, o, {});
        // The margin of 44 counts on both sides. The low edge is rounded down and the high edge up
        // before doubling, so the crop covers whole points: a side of 501 would run from 369.5 to
        // 870.5, become 369 to 871, and give 502 points or 1004 pixels.
        const double side = RingLayout(14, 1).size + 2 * 44;
        QCOMPARE(ring.size(), QSize(int(std::ceil(620 + side / 2) - std::floor(620 - side / 2)) * 2,
                                    int(std::ceil(410 + side / 2) - std::floor(410 - side / 2)) * 2));

        // The second half asks cropArea directly, which needs a view prepared by hand with
        // thumbnails, a preview width and the browser's chips at slot 1.
        RingView view;
        view.resize(1240, 820);
        view.setApps(staged.apps);
        view.setLayout(RingLayout(14, 1));
        view.setRingCenter({620, 410});
        view.setPlacementBounds(geo::Rect{0, 0, 1240, 820}.insetBy(16, 16));
        // The lambda keeps its own copy of the images, so the view does not depend on the cast for
        // them.
        view.setThumbnail([images = staged.images](quint32 id) { return images.value(id); });
        view.setShowsThumbnails(true);
        view.setPreviewWidth(360);
        view.showChips(*WindowChip::chips(9002, staged.windows, staged.counts(), true), 1, false);
        // Chip 1 can be selected only once the chips are shown; its magnified preview is what the
        // crop has to take in.
        view.setSelectedChip(1);
        const DocsShots::CropArea area = DocsShots::cropArea(view, 44);
        const geo::Rect crop{area.x, area.y, area.width, area.height};
        // A negative inset grows the frame by the margin. The result is cut to the scene, because
        // a preview near the edge has less than 44 points of room beside it.
        const geo::Rect magnified = view.magnifiedFrame(1).insetBy(-44, -44).intersected({0, 0, 1240, 820});
        QVERIFY(crop.contains(magnified));
        QVERIFY(crop.contains(view.chipsBounds()));
        QCOMPARE(area.x, std::floor(area.x));
    }

    void savingPhotosAndPictures()
    {
        QTemporaryDir dir;
        QImage wide(2480, 1640, QImage::Format_ARGB32_Premultiplied);
        wide.fill(Qt::darkCyan);
        // The last argument limits the width and the height follows: 1640 × 1600 / 2480 is
        // 1058.06, so 1058. Without a limit, as in the next save, the picture keeps its size.
        QVERIFY(DocsShots::save(wide, dir.path(), QStringLiteral("photo"), true, 1600));
        QCOMPARE(QImageReader(dir.filePath(QStringLiteral("photo.jpg"))).size(), QSize(1600, 1058));
        QVERIFY(DocsShots::save(wide, dir.path(), QStringLiteral("picture"), false));
        QCOMPARE(QImageReader(dir.filePath(QStringLiteral("picture.png"))).size(), QSize(2480, 1640));
        // A folder that does not exist: the write fails and says so.
        QVERIFY(!DocsShots::save(wide, dir.filePath(QStringLiteral("missing")), QStringLiteral("x"), true));
        // An image without pixels is reported as a failure even though the folder is there.
        QVERIFY(!DocsShots::save(QImage(), dir.path(), QStringLiteral("nothing"), false));
    }
};
ONDREL_TEST(RingSceneTest)

class RingPicturesTest final : public QObject {
    Q_OBJECT

private slots:
    void namesInOrder()
    {
        DocsFixture f;
        QStringList names;
        for (const auto &p : DocsShots::RingPictures::pictures(DocsShots::stage(true), true))
            names << p.name;
        QCOMPARE(names, (QStringList{"ring-", "badges-", "items-", "arrange-", "collection-", "arrange-collection-",
                                     "windows-arc-", "windows-arc-icons-", "windows-column-", "windows-column-titles-",
                                     "more-apps-", "folder-", "convert-", "actions-"}));
        QCOMPARE(DocsShots::RingPictures::looks().size(), 5);
    }

    // The inserted slots stand before the Downloads folder, which stays next to last with the Trash last.
    void variants()
    {
        DocsFixture f;
        namespace R = DocsShots::RingPictures;
        const DocsShots::Staged s = DocsShots::stage(true);
        const DocsShots::Staged items = R::withItems(s);
        // Two slots go in at 12 and 13, which moves the folder from 12 to 14 and the Trash from 13
        // to 15.
        QCOMPARE(items.apps.size(), 16);
        QCOMPARE(items.apps[12].name, R::sampleSiteName());
        QCOMPARE(items.apps[13].name, QStringLiteral("Resize Images"));
        QVERIFY(items.apps[14].isFolder() && items.apps[15].isTrash());
        const DocsShots::Staged collection = R::withCollection(s);
        QCOMPARE(collection.apps[12].name, QStringLiteral("Design"));
        QVERIFY(collection.apps[13].isFolder());
        int more = -1;
        const DocsShots::Staged overflow = R::withOverflow(s, &more);
        // Nine slots stay in front of the overflow at index 9, and the folder and the Trash follow
        // it: 9 + 1 + 2 = 12.
        QCOMPARE(overflow.apps.size(), 12);
        QCOMPARE(more, 9);
        QCOMPARE(overflow.apps[9].moreCount(), std::optional<int>(9));
        QVERIFY(overflow.apps[10].isFolder() && overflow.apps[11].isTrash());
        DocsShots::Staged few;
        few.apps = s.apps.mid(0, 1);
        QCOMPARE(R::withOverflow(few, &more).apps.size(), 3); // the one slot, the overflow, the whole list again
        QCOMPARE(more, 1);
        const DocsShots::Staged actions = R::withActions(s, true);
        // Unlike the items and the collection, the two action groups come after the Trash, at 14
        // and 15.
        QCOMPARE(actions.apps.size(), 16);
        QCOMPARE(actions.apps[14].actionGroup(), std::optional(DropActionGroup::convert));
        QCOMPARE(actions.apps[15].actionGroup(), std::optional(DropActionGroup::tools));
    }

    void collectionAndFolderChips()
    {
        DocsFixture f;
        namespace R = DocsShots::RingPictures;
        const QList<WindowChip> members = R::collectionChips(R::designCollection());
        QCOMPARE(members.size(), 4);
        QCOMPARE(members[0].title(), QStringLiteral("Notes"));
        QVERIFY(std::holds_alternative<RingItem>(members[1].kind));
        QCOMPARE(members[3].title(), QStringLiteral("Document Viewer"));

        const DocsShots::Staged s = DocsShots::stage(true);
        QStringList titles;
        const QList<WindowChip> chips = R::folderChips(*s.folder);
        for (const WindowChip &c : chips)
            titles << c.title();
        // The last chip is not a file; its title is dropped here and its kind is checked below.
        titles.removeLast();
        QCOMPARE(titles, (QStringList{"Boarding pass.pdf", "Flick demo.mov", "Icons.zip", "Invoice 0142.pdf", "Lease.pdf",
                                      "Pricing.csv", "Release notes.md", "Wallpaper.heic"}));
        QVERIFY(std::holds_alternative<WindowChip::Reveal>(chips.last().kind));
        // A folder that cannot be listed still gives one chip, not an empty list.
        QCOMPARE(R::folderChips(QStringLiteral("/nonexistent/folder")).size(), 1);
    }

    // What the set-ups select: the browser's windows, the overflow's third app, the folder's second file,
    // the JPEG conversion and the image compression, the dragged website two slots back.
    void setUps()
    {
        DocsFixture f;
        // Kept in a variable for the whole test, since named() hands out pointers into it.
        const auto list = DocsShots::RingPictures::pictures(DocsShots::stage(true), true);
        {
            SetUpView v(*named(list, "windows-arc-"));
            QCOMPARE(v.view.chips().size(), 4);
            QCOMPARE(v.view.state().selectedApp, std::optional(1));
            QCOMPARE(v.view.state().selectedChip, std::optional(1));
            QVERIFY(v.view.state().showsThumbnails);
        }
        {
            SetUpView v(*named(list, "windows-column-titles-"));
            QCOMPARE(v.view.chips().size(), 3);
            QCOMPARE(v.view.chips()[0].title(), QStringLiteral("Launch checklist"));
            QVERIFY(v.view.chipsAreInColumn());
        }
        {
            SetUpView v(*named(list, "more-apps-"));
            QCOMPARE(v.view.state().apps.size(), 12);
            QCOMPARE(v.view.state().selectedApp, std::optional(9));
            QCOMPARE(v.view.chips()[2].title(), QStringLiteral("Video Calls"));
        }
        {
            SetUpView v(*named(list, "folder-"));
            QCOMPARE(v.view.chips()[1].title(), QStringLiteral("Flick demo.mov"));
            QCOMPARE(v.view.state().selectedChip, std::optional(1));
        }
        for (const auto &[name, action] : {std::pair{"convert-", DropAction::toJPEG}, std::pair{"actions-", DropAction::imageCompress}}) {
            SetUpView v(*named(list, name));
            // A set-up that selects nothing would leave this optional empty, so both pictures must
            // select a chip, and that chip must be an action for std::get to succeed.
            const int chip = *v.view.state().selectedChip;
            QCOMPARE(std::get<WindowChip::Action>(v.view.chips()[chip].kind).id, DropAction(action).rawValue());
        }
        {
            SetUpView v(*named(list, "arrange-"));
            const RingViewState &s = v.view.state();
            QVERIFY(s.iconDrag);
            // The website stands at 12, where withItems puts it, and 12 − 2 is 10. The pointer is
            // held 8 points outside the circle of the icons; the tolerance covers rounding in the
            // sine and cosine.
            QCOMPARE(s.iconDrag->from, 12);
            QCOMPARE(s.iconDrag->to, std::optional(10));
            QVERIFY(std::abs(s.iconDrag->point.distance(s.ringCenter) - (s.layout.radius + 8)) < 1e-9);
        }
        {
            // A website slot before the third has no slot two back to point at: no drag is shown.
            DocsShots::Staged few = DocsShots::stage(true);
            // With two slots and the folder at 1, the website goes in at 1, and 1 − 2 is no slot.
            few.apps = few.apps.mid(0, 2);
            few.downloadsIndex = 1;
            const auto shortList = DocsShots::RingPictures::pictures(few, true);
            SetUpView v(*named(shortList, "arrange-"));
            QCOMPARE(v.view.state().apps[1].name, DocsShots::RingPictures::sampleSiteName());
            QVERIFY(!v.view.state().iconDrag);
        }
        {
            SetUpView v(*named(list, "arrange-collection-"));
            QCOMPARE(v.view.state().notice, std::optional(QStringLiteral("Take out of Design")));
            QVERIFY(v.view.state().iconDrag->fromArc);
            QVERIFY(!v.view.state().selectedApp);
        }
    }

    void stripLayout()
    {
        // In points these are 100 × 50 and 150 × 80. The first spans 0 to 100 across, the gap 100
        // to 108 and the second 108 to 258, so the samples at 50, 104 and 180 fall in one each.
        QImage a(200, 100, QImage::Format_ARGB32_Premultiplied), b(300, 160, QImage::Format_ARGB32_Premultiplied);
        a.fill(Qt::red);
        b.fill(Qt::blue);
        const QImage strip = DocsShots::strip({a, b}, {QStringLiteral("A"), QStringLiteral("B")}, true);
        // (100 + 8 + 150) × (80 + 40) points at 2 pixels each.
        QCOMPARE(strip.size(), QSize(516, 240));
        QCOMPARE(at(strip, 50, 60, 2), QColor(Qt::red));
        QCOMPARE(at(strip, 180, 60, 2), QColor(Qt::blue));
        QVERIFY(at(strip, 104, 60, 2) != QColor(Qt::red)); // the gap shows the desktop
        // No pictures, or a count of labels that differs from the count of pictures, gives a null
        // image.
        QVERIFY(DocsShots::strip({}, {}, true).isNull());
        QVERIFY(DocsShots::strip({a}, {}, true).isNull());
    }

    void shareCard()
    {
        DocsFixture f;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("card.png"));
        QVERIFY(DocsShots::renderShareImage(path));
        // Read back from the file, so the checks cover what was written and not only what was
        // drawn.
        const QImage card(path);
        QCOMPARE(card.size(), QSize(1200, 630));
        QCOMPARE(DocsShots::ShareImage::headline(), (QStringList{"Your apps,", "one flick away."}));
        // The headline stands in white on the left; nothing of it reaches the ring's half.
        auto whiteIn = [&](int x0, int x1, int y) {
            for (int x = x0; x < x1; ++x)
                if (qGray(card.pixel(x, y)) > 235)
                    return true;
            return false;
        };
        QVERIFY(whiteIn(64, 500, 630 - 390));
        QVERIFY(whiteIn(64, 124, 630 - 500)); // the product's mark beside its name
        QVERIFY(!whiteIn(1150, 1200, 630 - 390));
        QVERIFY(!DocsShots::renderShareImage(dir.filePath(QStringLiteral("no/such/folder/card.png"))));
    }
};
ONDREL_TEST(RingPicturesTest)

#include "tst_ringpictures.moc"
