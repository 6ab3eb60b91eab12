/*
 * Checks the drag logic of the ring as plain functions, with no window: hand-built slot lists and
 * a pointer position go in, and the resulting value is compared. The tracking calls turn a pointer
 * position into a Track, whose drag says where the icon would land. The drop calls turn a finished
 * IconDrag into a Plan of store edits, which apply then hands to callbacks. Plans are compared as
 * lists of strings, so the order and number of the edits count as well as their content. Slots,
 * chips and insertion places are zero-based indexes.
 */
#include "controller/icondrag.h"
#include "ringfixtures.h"
#include "testrunner.h"

#include <QTest>

#include <cmath>

using namespace ringfixtures;
using namespace IconDrags;

namespace {

// The point at slot i's angle, `radius` from the centre (the ring centred at the origin).
geo::Point at(double angle, double radius)
{
    return {radius * std::cos(angle), radius * std::sin(angle)};
}

// A View for these slots with both lookups stubbed: no chip is ever under the pointer, and the
// place on an arc is 0 wherever the pointer is. What a test then sees comes from the ring layout
// alone.
View view(const QList<RingApp> &apps)
{
    View v;
    v.layout = RingLayout(int(apps.size()));
    v.chipAt = [](geo::Point, double) { return std::optional<int>(); };
    v.arcInsertion = [](geo::Point) { return 0; };
    return v;
}

// Spells an edit as one line of text for comparison. An absent collection reads "top" and an
// absent successor "end", so an item moved from the ring to the end of Play gives
// "top>collection:ID-Play before end".
QString storeName(const Store &store)
{
    // The last branch takes whatever edit is left and reads its ids. A new kind of edit needs its
    // own branch: without ids it would not compile, and with ids it would pass for an "items"
    // edit.
    return std::visit(
        [](const auto &edit) -> QString {
            using T = std::decay_t<decltype(edit)>;
            // The decay above strips the const reference that decltype gives for the parameter;
            // without it none of these comparisons would match.
            if constexpr (std::is_same_v<T, AdoptPinned>)
                return QStringLiteral("adopt");
            else if constexpr (std::is_same_v<T, ArrangePinned>)
                return QStringLiteral("arrange ") + edit.order.join(QLatin1Char(','));
            else if constexpr (std::is_same_v<T, ReorderPinned>)
                return QStringLiteral("reorder ") + edit.order.join(QLatin1Char(','));
            else if constexpr (std::is_same_v<T, UnpinApp>)
                return QStringLiteral("unpin ") + edit.url.toLocalFile();
            else if constexpr (std::is_same_v<T, MoveItem>)
                return QStringLiteral("move %1 %2>%3 before %4")
                    .arg(edit.item.name, edit.from.value_or(QStringLiteral("top")), edit.to.value_or(QStringLiteral("top")),
                         edit.before.value_or(QStringLiteral("end")));
            else if constexpr (std::is_same_v<T, RemoveItem>)
                return QStringLiteral("remove %1 from %2").arg(edit.item.name, edit.from.value_or(QStringLiteral("top")));
            else
                return QStringLiteral("items ") + edit.ids.join(QLatin1Char(','));
        },
        store);
}

// Keeps the stored order, so a plan with the right edits in the wrong order fails its comparison.
QStringList names(const Plan &plan)
{
    QStringList list;
    for (const Store &store : plan.stores)
        list << storeName(store);
    return list;
}

// Slots are made from short names while the pinned orders hold paths; this maps one to the other
// in expected values.
QString p(const QString &name)
{
    return appPath(name);
}

// The arrange edit of apps by name.
QString arranged(const QStringList &apps)
{
    // The text must stay in step with what storeName writes for ArrangePinned, prefix and comma
    // included.
    QStringList paths;
    for (const QString &name : apps)
        paths << p(name);
    return QStringLiteral("arrange ") + paths.join(QLatin1Char(','));
}

} // namespace

// Qt Test pairs a slot with the one of the same name ending in _data and runs it once for each
// row, so both must be renamed together.
class IconDragTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A dragged slot reorders only within the run of its class.
    void reorderStaysInItsRun_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("toward");
        QTest::addColumn<int>("expected");
        // 0-2 apps, 3 overflow, 4-5 folders, 6-7 items, 8 Trash
        QTest::newRow("app among apps") << 0 << 2 << 2;
        // A target outside the run is clamped to the nearest end: app 1 aimed at folder 5 stops at
        // 2, the last app, and folder 5 aimed at app 1 stops at 4, the first folder.
        QTest::newRow("app toward the folders") << 1 << 5 << 2;
        QTest::newRow("folder toward the apps") << 5 << 1 << 4;
        QTest::newRow("folder toward the items") << 4 << 7 << 5;
        QTest::newRow("item toward the Trash") << 6 << 8 << 7;
        // The Trash is a run of one, so the clamp brings it back to 8 wherever it is aimed.
        QTest::newRow("Trash stays") << 8 << 0 << 8;
    }
    void reorderStaysInItsRun()
    {
        QFETCH(int, from);
        QFETCH(int, toward);
        QFETCH(int, expected);
        const QList<RingApp> apps{app("a"), app("b"), app("c"), more(4), folder("Docs"), folder("Music"),
                                  itemSlot(item(RingItem::Kind::website, "Site", "https://a.example")),
                                  itemSlot(item(RingItem::Kind::desktops, "Desktops", "desktops")), trash()};
        const View v = view(apps);
        // The pointer lies 30 outside the ring's radius, and the slot is still found from the
        // angle. None of the targets is a collection or the overflow, so nothing may be entered.
        const Track track = trackSlot(apps, from, at(v.layout.angle(toward), v.layout.radius + 30), v);
        // Must come before the comparisons: a failed QVERIFY leaves the function, which keeps the
        // empty optional from being dereferenced.
        QVERIFY(track.drag);
        QCOMPARE(track.drag->to, std::optional<int>(expected));
        QVERIFY(!track.drag->into);
        QVERIFY(!track.notice);
    }

    void hoverGoesIntoCollectionsAndOverflow()
    {
        const RingItem c = collection("Work", {});
        // Slots 0 and 1 are apps, 2 is the overflow, 3 the collection and 4 the Desktops item.
        const QList<RingApp> apps{app("a"), app("b"), more(7), itemSlot(c),
                                  itemSlot(item(RingItem::Kind::desktops, "Desktops", "desktops"))};
        const View v = view(apps);
        // On the radius itself, so the pointer is right over the slot and can mean "into" rather
        // than "beside".
        const geo::Point onOverflow = at(v.layout.angle(2), v.layout.radius);
        const geo::Point onCollection = at(v.layout.angle(3), v.layout.radius);

        Track track = trackSlot(apps, 0, onOverflow, v);
        QCOMPARE(track.drag->into, std::optional<int>(2));
        QCOMPARE(track.expand, std::optional<int>(2));
        // The number in the notice is the count that more(7) carries, not the slot's index.
        QCOMPARE(track.notice, std::optional<QString>(QStringLiteral("Move behind +7")));

        track = trackSlot(apps, 0, onCollection, v);
        QCOMPARE(track.drag->into, std::optional<int>(3));
        QCOMPARE(track.selectedApp, std::optional<int>(3));
        QCOMPARE(track.notice, std::optional<QString>(QStringLiteral("Add to Work")));

        // The Desktops item never joins a collection: it only reorders among the items.
        track = trackSlot(apps, 4, onCollection, v);
        QVERIFY(!track.drag->into);
        // Slots 3 and 4 form the run of items, so the same pointer that meant "into 3" for an app
        // means "move to 3" here.
        QCOMPARE(track.drag->to, std::optional<int>(3));
    }

    void ringInsertion_data()
    {
        QTest::addColumn<QList<RingApp>>("apps");
        QTest::addColumn<bool>("isApp");
        QTest::addColumn<double>("between"); // the pointer halfway between slot ⌊between⌋ and the next
        QTest::addColumn<int>("expected");   // -1: none
        QTest::addColumn<int>("set");
        // Apps fill 0 to 5, the folder is 6 and the Trash 7, so an app may be inserted at 0 to 6.
        const QList<RingApp> sixApps{app("0"), app("1"), app("2"), app("3"), app("4"), app("5"), folder("F"), trash()};
        // The result is the index the new slot would take: halfway between 2 and 3 it becomes 3
        // and pushes the old 3 along.
        QTest::newRow("between 2 and 3") << sixApps << true << 2.5 << 3 << int(AppSet::pinnedAndOpen);
        QTest::newRow("between 5 and 6") << sixApps << true << 5.5 << 6 << int(AppSet::pinnedAndOpen);
        // 6.2 is already past the folder's own angle, yet the result is held at 6, right behind
        // the last app.
        QTest::newRow("a little past the apps") << sixApps << true << 6.2 << 6 << int(AppSet::pinnedAndOpen);
        // Showing only open apps leaves no place for an app at the same angle. The next row shows
        // that an item still gets one in that set.
        QTest::newRow("only open apps") << sixApps << true << 2.5 << -1 << int(AppSet::openOnly);
        // With no items to go between, the pointer at 1.5 is ignored and the item goes behind app
        // 5, at 6.
        QTest::newRow("no item slots: after the last app") << sixApps << false << 1.5 << 6 << int(AppSet::openOnly);
        QTest::newRow("no app slots") << QList<RingApp>{folder("F"), trash()} << true << 1.5 << 0 << int(AppSet::pinnedAndOpen);
        QTest::newRow("no slots of either") << QList<RingApp>{folder("F"), trash()} << false << 0.5 << 0 << int(AppSet::pinnedAndOpen);
    }
    void ringInsertion()
    {
        QFETCH(QList<RingApp>, apps);
        QFETCH(bool, isApp);
        QFETCH(double, between);
        QFETCH(int, expected);
        QFETCH(int, set);
        const RingLayout layout(int(apps.size()));
        // Angles fall as slot numbers rise, so the fractional slot is subtracted: 2.5 means two
        // and a half steps down from slot 0.
        const double angle = layout.angle(0) - between * layout.step();
        const std::optional<int> got = IconDrags::ringInsertion(apps, layout, isApp, AppSet(set), angle);
        // A place is an index and can't be negative, which leaves -1 free to stand for "none".
        QCOMPARE(got.value_or(-1), expected);
    }

    // Where apps go behind the overflow slot, and back out of it.
    void overflowArithmetic()
    {
        const QList<RingApp> apps{app("a"), app("b"), app("c"), more(3), folder("F")};
        const QList<RingApp> overflow{app("x"), app("y"), app("z")};

        // App 0 is dropped into slot 3, the overflow, at place 1 on its arc.
        IconDrag drag{0, false, {}, {}, 1, {}, 3};
        Plan plan = dropSlot(apps, overflow, 0, drag, AppSet::pinnedAndOpen);
        // The arranged order is the ring's apps followed by the overflow's. Taking out a leaves b,
        // c, and place 1 among x, y, z puts it behind x: b, c, x, a, y, z. The folder is not part
        // of this list.
        QCOMPARE(names(plan), QStringList({"adopt", arranged({"b", "c", "x", "a", "y", "z"})}));
        QVERIFY(plan.reload && plan.refanOverflow);

        // With no place on the arc, the app goes to the end of the overflow.
        drag.insertOnArc.reset();
        plan = dropSlot(apps, overflow, 0, drag, AppSet::pinnedAndOpen);
        QCOMPARE(names(plan).last(), arranged({"b", "c", "x", "y", "z", "a"}));

        // y to the front of the overflow.
        plan = dropFromOverflow(apps, overflow, IconDrag{1, true, 0, {}, {}, {}, {}});
        // Only the overflow's part changes: chip 1 moves to 0, so x, y, z becomes y, x, z behind
        // an untouched a, b, c.
        QCOMPARE(names(plan).last(), arranged({"a", "b", "c", "y", "x", "z"}));
        QVERIFY(plan.refanOverflow);

        // y onto the ring before b.
        plan = dropFromOverflow(apps, overflow, IconDrag{1, true, {}, 1, {}, {}, {}});
        // Ring place 1 is before b, so the ring's part grows to a, y, b, c and the overflow keeps
        // x, z.
        QCOMPARE(names(plan).last(), arranged({"a", "y", "b", "c", "x", "z"}));
        QCOMPARE(plan.selecting, std::optional<QString>(QStringLiteral("y")));
        QVERIFY(!plan.refanOverflow);

        // A chip that is no longer in the overflow drops nothing.
        QVERIFY(dropFromOverflow(apps, overflow, IconDrag{5, true, 0, {}, {}, {}, {}}).empty());
    }

    // The edits of each drop, in the order they are stored.
    void storesInOrder_data()
    {
        QTest::addColumn<QString>("drop");
        QTest::addColumn<QStringList>("stores");
        QTest::addColumn<QString>("selecting");
        QTest::addColumn<QString>("member");
        // Slot 0 goes to 1, so a and b swap. The folder is listed too, since this order covers
        // pinned folders as well as apps.
        QTest::newRow("apps reordered") << "reorder app"
            << QStringList{"adopt", "reorder " + QStringList{p("b"), p("a"), "/home/u/F"}.join(',')} << "a" << "";
        // Arc place 0 means before m, the first member. The move is stored ahead of the unpin, so
        // between the two edits the app is in both places rather than in neither.
        QTest::newRow("app put into a collection") << "app into collection"
            << QStringList{"move a top>collection:ID-Work before app:" + p("m"), "unpin " + p("a")} << "Work" << "a";
        // Item slots are 3 to 6, holding A, B, Work, Play; taking 3 to 5 gives B, Work, A, Play.
        // No adopt is expected, as the pinned apps are not touched.
        QTest::newRow("items reordered") << "reorder items"
            << QStringList{"items website:https://b.example,collection:ID-Work,website:https://a.example,collection:ID-Play"} << "A" << "";
        QTest::newRow("member reordered") << "member within"
            << QStringList{"move Site collection:ID-Work>collection:ID-Work before app:" + p("m")} << "Work" << "Site";
        // Adopt comes first, then m leaves the collection, and only then is the order with m at
        // place 1 written.
        QTest::newRow("app member onto the ring") << "member out"
            << QStringList{"adopt", "remove m from collection:ID-Work", "reorder " + QStringList{p("a"), p("m"), p("b"), "/home/u/F"}.join(',')}
            << "m" << "";
        // No arc place is given for the target, so m goes to its end. The selection follows to
        // Play, but no member is named.
        QTest::newRow("member into another collection") << "member across"
            << QStringList{"move m collection:ID-Work>collection:ID-Play before end"} << "Play" << "";
    }
    void storesInOrder()
    {
        QFETCH(QString, drop);
        QFETCH(QStringList, stores);
        QFETCH(QString, selecting);
        QFETCH(QString, member);
        // Member 0 is m and member 1 is Site; the member drops below use these indexes.
        const RingItem work = collection("Work", {appMember("m"), item(RingItem::Kind::website, "Site", "https://s.example")});
        const QList<RingApp> apps{app("a"), app("b"), folder("F"), itemSlot(item(RingItem::Kind::website, "A", "https://a.example")),
                                  itemSlot(item(RingItem::Kind::website, "B", "https://b.example")), itemSlot(work),
                                  itemSlot(collection("Play", {}))};
        // A drop name that no branch knows leaves the plan empty, which the comparison of stores
        // then catches.
        Plan plan;
        if (drop == "reorder app")
            plan = dropSlot(apps, {}, 0, IconDrag{0, false, 1, {}, {}, {}, {}}, AppSet::dockAndOpen);
        else if (drop == "app into collection")
            plan = dropSlot(apps, {}, 0, IconDrag{0, false, {}, {}, 0, {}, 5}, AppSet::pinnedAndOpen);
        else if (drop == "reorder items")
            plan = dropSlot(apps, {}, 3, IconDrag{3, false, 5, {}, {}, {}, {}}, AppSet::pinnedAndOpen);
        else if (drop == "member within")
            plan = dropMember(apps, 5, {}, IconDrag{1, true, 0, {}, {}, {}, {}});
        else if (drop == "member out")
            plan = dropMember(apps, 5, {}, IconDrag{0, true, {}, 1, {}, {}, {}});
        else if (drop == "member across")
            plan = dropMember(apps, 5, {}, IconDrag{0, true, {}, {}, {}, {}, 6});
        QCOMPARE(names(plan), stores);
        QVERIFY(plan.reload);
        QCOMPARE(plan.selecting.value_or(QString()), selecting);
        QCOMPARE(plan.member.value_or(QString()), member);

        // The stores run in the plan's order and the switch of app set is reported.
        QStringList written;
        // The adopt callback returns true, so apply must report a switch for the plans that hold
        // an adopt and false for the others.
        const bool switched = apply(plan, {[&] { written << "adopt"; return true; },
                                           [&](const Store &store) { written << storeName(store); }, {}});
        QCOMPARE(written, stores);
        QCOMPARE(switched, stores.contains("adopt"));
    }

    void pressesAndDraggableChips()
    {
        const RingItem c = collection("Work", {appMember("m")});
        const QList<RingApp> apps{app("a"), folder("F"), more(2), itemSlot(c), trash(), actions(DropActionGroup::convert)};
        QVERIFY(canPressSlot(apps, 0, AppSet::dockAndOpen));
        // With only open apps showing, apps and folders can't be picked up, while the collection
        // in slot 3 still can.
        QVERIFY(!canPressSlot(apps, 0, AppSet::openOnly));
        QVERIFY(!canPressSlot(apps, 1, AppSet::openOnly));
        QVERIFY(canPressSlot(apps, 3, AppSet::openOnly));
        QVERIFY(!canPressSlot(apps, 2, AppSet::dockAndOpen));
        QVERIFY(!canPressSlot(apps, 4, AppSet::dockAndOpen));
        QVERIFY(!canPressSlot(apps, 5, AppSet::dockAndOpen));
        // An index past the last slot is answered with false and is not a precondition for the
        // caller.
        QVERIFY(!canPressSlot(apps, 9, AppSet::dockAndOpen));

        QVERIFY(canDragMember(apps, 3, 0, AppSet::openOnly, true, 1));
        // Only one chip counts as a member here, so index 1 is already beyond them.
        QVERIFY(!canDragMember(apps, 3, 1, AppSet::openOnly, true, 1)); // the surplus chip
        QVERIFY(!canDragMember(apps, 3, 0, AppSet::openOnly, false, 1)); // a column
        QVERIFY(canDragMember(apps, 2, 0, AppSet::pinnedAndOpen, true, 2));
        // Chips of the overflow follow the rule for apps: not draggable in the set of open apps,
        // unlike the collection's member above.
        QVERIFY(!canDragMember(apps, 2, 0, AppSet::openOnly, true, 2));
        QVERIFY(!canDragMember(apps, 0, 0, AppSet::pinnedAndOpen, true, 2));

        const QList<WindowChip> chips{WindowChip(WindowChip::File{QUrl::fromLocalFile("/home/u/F/a.txt")}),
                                      WindowChip(WindowChip::Reveal{QUrl::fromLocalFile("/home/u/F")})};
        // Takes both a folder slot and a File chip: the Reveal chip of the same folder and the
        // same File chip on an app slot give nothing.
        QCOMPARE(draggableFile(apps, 1, chips, 0), std::optional<QUrl>(QUrl::fromLocalFile("/home/u/F/a.txt")));
        QVERIFY(!draggableFile(apps, 1, chips, 1));
        QVERIFY(!draggableFile(apps, 0, chips, 0));
    }

    // A member that went away while it was pressed ends the press without a drop.
    void vanishedMemberEndsThePress()
    {
        const QList<RingApp> apps{app("a"), itemSlot(collection("Work", {appMember("m")}))};
        const View v = view(apps);
        // Work has a single member, so index 3 is gone. In the next check the overflow is empty,
        // so even chip 0 is.
        QVERIFY(!trackMember(apps, 1, 3, {0, 200}, v, AppSet::pinnedAndOpen).drag);
        QVERIFY(!trackOverflow(apps, {}, 1, 0, {0, 200}, v, AppSet::pinnedAndOpen).drag);
        // Taken out over the ring while only open apps show: no place for an app.
        const Track out = trackMember(apps, 1, 0, at(v.layout.angle(0) + 0.3, v.layout.radius), v, AppSet::openOnly);
        // The member still exists, so the drag goes on; it just has nowhere to land on the ring
        // and shows no notice.
        QVERIFY(out.drag && !out.drag->insertOnRing && !out.notice);
    }
};

// The moc file is included below because the Q_OBJECT class is defined in this source file and not
// in a header.
ONDREL_TEST(IconDragTest)
#include "tst_icondrag.moc"
