// What one tick does with the pointer, decided from the state record alone (Selection::next): who holds the
// pointer first, then the chips and the aiming cone, then the ring, with the reach of each mode.
#include "testrunner.h"

#include "controller/selection.h"

#include <QTest>

#include <cmath>
#include <numbers>

namespace {

constexpr Seconds now = 100;
const geo::Point origin{100, 50};   // the panel's origin on screen
const geo::Point center{500, 400};  // the ring's centre in the view

using Kind = Selection::Step::Kind;

// One situation of the open ring: its state, and the chips on screen.
struct Scene {
    ControllerState state;
    QList<geo::Rect> chips; // view frames; the chip under a point is the first frame grown by the reach that holds it
    std::pair<double, double> arc{0, 0}; // the directions the chips' fan covers, counter-clockwise from first to second
    double fanEdge = 0;                  // how far out from the centre the fan reaches

    Scene()
    {
        state.mode = RingMode::sticky;
        state.shown.panelOrigin = origin;
        state.shown.layout = RingLayout(6, 1);
        state.shown.ringCenter = center;
        state.opening.startMouse = origin + center;
        // The pointer last moved long ago from far away: any point now is a movement.
        state.motion.lastPoint = {-1000, -1000};
    }
    const RingLayout &layout() const { return state.shown.layout; }
    // The view point at `distance` from the centre towards slot `slot`.
    geo::Point towards(int slot, double distance) const
    {
        const double a = layout().angle(slot);
        return center + geo::Point(std::cos(a), std::sin(a)) * distance;
    }
    Selection::Chips hits() const
    {
        Selection::Chips c;
        c.at = [frames = chips](geo::Point p, double reach) -> std::optional<int> {
            for (qsizetype i = 0; i < frames.size(); ++i)
                if (frames[i].insetBy(-reach, -reach).contains(p))
                    return int(i);
            return std::nullopt;
        };
        c.frames = [frames = chips] { return frames; };
        c.withinFan = [arc = arc, edge = fanEdge](geo::Point p) {
            const double a = std::atan2(p.y - center.y, p.x - center.x);
            const double turn = 2 * std::numbers::pi;
            return p.distance(center) <= edge
                   && std::fmod(a - arc.first + 2 * turn, turn) <= std::fmod(arc.second - arc.first + 2 * turn, turn);
        };
        return c;
    }
    // Slot 2 fanned out: one chip 120 pt beyond its icon; the aiming apex at the icon.
    void fanOutSlot2()
    {
        state.selecting.expandedApp = 2;
        const geo::Point chip = towards(2, layout().radius + 120);
        chips = {geo::Rect::centered(chip, {40, 40})};
        state.motion.aimOrigin = towards(2, layout().radius);
    }
    // Slots 4 and 5 are the two drop-action groups (or two apps); slot 5 has fanned out its actions in a wide
    // arc across slot 4's direction, one chip far out beyond slot 4, where the pointer is not yet.
    void fanOutSlot5(bool groups)
    {
        for (int i = 0; i < 6; ++i) {
            RingApp app;
            app.name = QStringLiteral("App%1").arg(i);
            state.filling.apps.append(app);
        }
        if (groups) {
            state.filling.apps[4] = RingApp::actions(DropActionGroup::convert, {});
            state.filling.apps[5] = RingApp::actions(DropActionGroup::tools, {});
        }
        state.selecting.expandedApp = 5;
        const double a5 = layout().angle(5), a4 = layout().angle(4);
        arc = {a5 - 0.6, a4 + 0.8};
        fanEdge = layout().radius + 140;
        chips = {geo::Rect::centered(towards(4, layout().radius + 110) + geo::Point(-60, 0), {40, 40})};
        state.motion.aimOrigin = towards(5, layout().radius);
    }
    // The pointer at slot 4's icon, arriving with `heading` per tick (view points) just now.
    void arriving(geo::Point heading)
    {
        const geo::Point p = towards(4, layout().radius);
        state.motion.lastPoint = p - heading;
        state.motion.heading = heading;
        state.motion.lastMovedAt = now - 0.01;
    }
    // A unit vector from the centre towards slot 4.
    geo::Point outwardAt4() const { return (towards(4, 1) - center); }
};

struct Row {
    Row() = default;
    Row(std::function<void(Scene &)> set_, std::function<geo::Point(const Scene &)> pointer_, Kind kind_, int slot_ = 0,
        std::optional<int> chip_ = {}, bool releasesHold_ = false)
        : set(std::move(set_)), pointer(std::move(pointer_)), kind(kind_), slot(slot_), chip(chip_), releasesHold(releasesHold_)
    {
    }
    std::function<void(Scene &)> set;
    std::function<geo::Point(const Scene &)> pointer; // a view point
    Kind kind = Kind::nothing;
    int slot = 0;
    std::optional<int> chip;
    bool releasesHold = false;
};

} // namespace

Q_DECLARE_METATYPE(Row)

class SelectionTest final : public QObject {
    Q_OBJECT

private slots:
    void precedence_data()
    {
        QTest::addColumn<Row>("row");
        const auto icon = [](int slot) { return [slot](const Scene &s) { return s.towards(slot, s.layout().radius); }; };
        const auto heldAtIcon = [](int slot) {
            return [slot](Scene &s) { s.state.selecting.heldAt = origin + s.towards(slot, s.layout().radius); };
        };
        const auto search = [](const QString &query) { return Busy::Search{query, {}, 0, {}}; };

        // What the user is busy with holds the pointer, in this order.
        QTest::newRow("a menu pauses everything, a hold too")
            << Row{[=](Scene &s) { s.state.interaction = Busy::MenuUp{}; heldAtIcon(1)(s); }, icon(3), Kind::paused};
        QTest::newRow("naming keeps the selection")
            << Row{[](Scene &s) { s.state.interaction = Busy::Naming{QStringLiteral("Work"), {}}; }, icon(3), Kind::naming};
        QTest::newRow("a press comes before a held selection")
            << Row{[=](Scene &s) { s.state.interaction = Busy::Pressing{1, {}, {}, false, {}}; heldAtIcon(1)(s); }, icon(3),
                   Kind::pressing};
        QTest::newRow("a search under a press is the press's")
            << Row{[=](Scene &s) { s.state.interaction = Busy::Pressing{1, {}, {}, true, search("ma")}; }, icon(3), Kind::pressing};
        QTest::newRow("a hold within 4 pt stays, before a search")
            << Row{[=](Scene &s) { s.state.interaction = search("ma"); heldAtIcon(3)(s); },
                   [](const Scene &s) { return s.towards(3, s.layout().radius) + geo::Point(3, 0); }, Kind::held, 0};
        QTest::newRow("a hold yields beyond 4 pt, then the search")
            << Row{[=](Scene &s) { s.state.interaction = search("ma"); heldAtIcon(3)(s); },
                   [](const Scene &s) { return s.towards(3, s.layout().radius) + geo::Point(5, 0); }, Kind::searching, 0, {}, true};
        QTest::newRow("a search takes the pointer")
            << Row{[=](Scene &s) { s.state.interaction = search("ma"); }, icon(3), Kind::searching};
        QTest::newRow("an empty search is none")
            << Row{[=](Scene &s) { s.state.interaction = search(QString()); }, icon(3), Kind::fanOut, 3};
        QTest::newRow("a search under a file dragged out")
            << Row{[=](Scene &s) { s.state.interaction = Busy::FileDragOut{{}, search("ma")}; }, icon(3), Kind::searching};
        QTest::newRow("a file dragged out alone leaves the pointer to the ring")
            << Row{[](Scene &s) { s.state.interaction = Busy::FileDragOut{}; }, icon(3), Kind::fanOut, 3};

        // Then the chips of the expanded slot: the chip under the pointer, then the aiming cone.
        QTest::newRow("the chip under the pointer")
            << Row{[](Scene &s) { s.fanOutSlot2(); }, [](const Scene &s) { return s.chips[0].center(); }, Kind::chip, 2, 0};
        QTest::newRow("on the way to the chips over the ring: the slot stays")
            << Row{[](Scene &s) { s.fanOutSlot2(); }, [](const Scene &s) { return s.towards(2, s.layout().outerRadius()); },
                   Kind::aimSlot, 2};
        QTest::newRow("on the way to the chips beyond the ring: nothing, the chips stay")
            << Row{[](Scene &s) { s.fanOutSlot2(); }, [](const Scene &s) { return s.towards(2, s.layout().outerRadius() + 40); },
                   Kind::aimNothing, 2};
        QTest::newRow("not moving for a while is not aiming")
            << Row{[](Scene &s) {
                       s.fanOutSlot2();
                       s.state.motion.lastPoint = s.towards(2, s.layout().outerRadius());
                       s.state.motion.lastMovedAt = now - 1;
                   },
                   [](const Scene &s) { return s.towards(2, s.layout().outerRadius()); }, Kind::fanOut, 2};

        // A drop-action group's fan reaches across the neighbouring group's slot: moving out within it, however
        // slowly, keeps the group; coming to rest there, turning back to the centre, or an app's fan gives the
        // ring back its rules (the neighbour's icon takes over).
        const auto iconOf4 = [](const Scene &s) { return s.towards(4, s.layout().radius); };
        QTest::newRow("a group's fan: moving out slowly over the other group's icon keeps it")
            << Row{[](Scene &s) { s.fanOutSlot5(true); s.arriving(s.outwardAt4()); }, iconOf4, Kind::aimSlot, 5};
        QTest::newRow("a group's fan: sideways and out over it keeps it")
            << Row{[](Scene &s) {
                       s.fanOutSlot5(true);
                       const geo::Point out = s.outwardAt4();
                       s.arriving(out * 0.5 + geo::Point(-out.y, out.x));
                   },
                   iconOf4, Kind::aimSlot, 5};
        QTest::newRow("a group's fan: back towards the centre over it, the other group")
            << Row{[](Scene &s) { s.fanOutSlot5(true); s.arriving(s.outwardAt4() * -1); }, iconOf4, Kind::fanOut, 4};
        QTest::newRow("a group's fan: resting on it, the other group")
            << Row{[](Scene &s) {
                       s.fanOutSlot5(true);
                       s.arriving(s.outwardAt4());
                       s.state.motion.lastPoint = s.towards(4, s.layout().radius);
                       s.state.motion.lastMovedAt = now - 1;
                   },
                   iconOf4, Kind::fanOut, 4};
        QTest::newRow("a group's fan: outside its arc, the ring's rules")
            << Row{[](Scene &s) {
                       s.fanOutSlot5(true);
                       s.arc = {s.layout().angle(5) - 0.6, s.layout().angle(5) + 0.3};
                       s.arriving(s.outwardAt4());
                   },
                   iconOf4, Kind::fanOut, 4};
        QTest::newRow("a group's fan: out past its chips, the ring's rules")
            << Row{[](Scene &s) {
                       s.fanOutSlot5(true);
                       s.state.motion.lastPoint = s.towards(4, s.layout().radius + 199);
                       s.state.motion.heading = s.outwardAt4();
                       s.state.motion.lastMovedAt = now - 0.01;
                   },
                   [](const Scene &s) { return s.towards(4, s.layout().radius + 200); }, Kind::nothing};
        QTest::newRow("an app's fan: slowing on the neighbour's icon, the neighbour")
            << Row{[](Scene &s) { s.fanOutSlot5(false); s.arriving(s.outwardAt4()); }, iconOf4, Kind::fanOut, 4};

        // Then the ring: its icon band fans out, nearer the hole the slot alone, beyond the reach nothing.
        QTest::newRow("the icon band fans out") << Row{{}, icon(4), Kind::fanOut, 4};
        QTest::newRow("between the hole and the band: the slot")
            << Row{{}, [](const Scene &s) { return s.towards(1, s.layout().holeRadius() + 4); }, Kind::slot, 1};
        QTest::newRow("in the hole of a sticky ring: nothing")
            << Row{{}, [](const Scene &s) { return s.towards(1, s.layout().holeRadius() - 4); }, Kind::nothing};
        QTest::newRow("sticky: 12 pt of reach")
            << Row{{}, [](const Scene &s) { return s.towards(0, s.layout().outerRadius() + 11); }, Kind::fanOut, 0};
        QTest::newRow("sticky: nothing beyond 12 pt")
            << Row{{}, [](const Scene &s) { return s.towards(0, s.layout().outerRadius() + 13); }, Kind::nothing};
        QTest::newRow("held: 48 pt of reach")
            << Row{[](Scene &s) { s.state.mode = RingMode::holding; },
                   [](const Scene &s) { return s.towards(0, s.layout().outerRadius() + 40); }, Kind::fanOut, 0};
        QTest::newRow("held: the dead zone around where it opened")
            << Row{[](Scene &s) {
                       s.state.mode = RingMode::holding;
                       s.state.opening.startMouse = origin + s.towards(5, s.layout().radius);
                   },
                   [](const Scene &s) { return s.towards(5, s.layout().radius) + geo::Point(10, 0); }, Kind::nothing};
    }

    void precedence()
    {
        QFETCH(Row, row);
        Scene scene;
        if (row.set)
            row.set(scene);
        const geo::Point pointer = origin + row.pointer(scene);
        const Selection::Step step = Selection::next(scene.state, pointer, now, scene.hits());
        QCOMPARE(int(step.kind), int(row.kind));
        if (row.kind == Kind::chip || row.kind == Kind::aimSlot || row.kind == Kind::aimNothing || row.kind == Kind::fanOut
            || row.kind == Kind::slot)
            QCOMPARE(step.slot, row.slot);
        QCOMPARE(step.chip, row.chip);
        QCOMPARE(step.releasesHold, row.releasesHold);
    }

    // The motion moves on only from the chips on; a hold or a search leaves it as it was.
    void motionFollowsThePointer()
    {
        Scene scene;
        const geo::Point p = scene.towards(3, scene.layout().radius);
        Selection::Step step = Selection::next(scene.state, origin + p, now, scene.hits());
        QCOMPARE(step.motion.lastPoint, p);
        QCOMPARE(step.motion.lastMovedAt, now);
        QVERIFY(step.motion.heading.x != 0 || step.motion.heading.y != 0);

        scene.state.interaction = Busy::Search{QStringLiteral("ma"), {}, 0, {}};
        step = Selection::next(scene.state, origin + p, now, scene.hits());
        QCOMPARE(step.motion.lastPoint, scene.state.motion.lastPoint);

        // The chip selected becomes the apex of the aiming cone.
        Scene fanned;
        fanned.fanOutSlot2();
        step = Selection::next(fanned.state, origin + fanned.chips[0].center(), now, fanned.hits());
        QCOMPARE(step.motion.aimOrigin, fanned.chips[0].center());
    }
};

ONDREL_TEST(SelectionTest)
#include "tst_selection.moc"
