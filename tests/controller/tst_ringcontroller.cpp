// The ring controller over fake services and a fake clock: opening and filling, the tick, the release,
// the commit and the close, as sequences of trigger presses, pointer moves and ticks.
#include "controllerfixture.h"
#include "temphome.h"
#include "testrunner.h"

#include "ringview/chips/chiphittest.h"
#include "ringview/clickshield.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>

class RingOpeningTest final : public QObject {
    Q_OBJECT

private slots:
    void init() { m_home = std::make_unique<TempHome>(); }
    void cleanup() { m_home.reset(); }

    void heldOpeningShowsTheRingAroundThePointer()
    {
        ControllerFixture f;
        RingController &c = f.make();
        QSignalSpy opened(&c, &RingController::opened);
        c.triggerDown();
        QCOMPARE(c.state().mode, RingMode::holding);
        QCOMPARE(c.view()->state().apps.size(), 6);
        QCOMPARE(f.center(), geo::Point(960, 540));
        QVERIFY(c.panel()->isVisible());
        QVERIFY(f.grab.held);
        QVERIFY(c.isTicking());
        QCOMPARE(f.tickTimer().interval, RingController::tickMs);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened[0][0].toBool(), false);
        QCOMPARE(f.notes, QStringList{QStringLiteral("opened")});
        // A repeated press while held changes nothing.
        c.triggerDown();
        QCOMPARE(c.state().mode, RingMode::holding);
    }

    void nothingToShowKeepsTheRingClosed_data()
    {
        QTest::addColumn<bool>("apps");
        QTest::addColumn<bool>("screens");
        QTest::newRow("no apps, no places") << false << true;
        QTest::newRow("no screen") << true << false;
    }
    void nothingToShowKeepsTheRingClosed()
    {
        QFETCH(bool, apps);
        QFETCH(bool, screens);
        ControllerFixture f(apps ? 3 : 0);
        if (!screens)
            f.screens.clear();
        RingController &c = f.make();
        c.openSticky();
        QCOMPARE(c.state().mode, RingMode::hidden);
        QVERIFY(!c.isTicking());
        QVERIFY(!c.panel()->isVisible());
    }

    void openStickyPostsTwiceAndClosesAnOpenRing()
    {
        ControllerFixture f;
        RingController &c = f.make();
        QSignalSpy opened(&c, &RingController::opened);
        c.openSticky();
        QCOMPARE(c.state().mode, RingMode::sticky);
        QCOMPARE(opened.size(), 2);
        QCOMPARE(opened[1][0].toBool(), true);
        QVERIFY(!c.state().opening.tappedAt);
        c.openSticky();
        QCOMPARE(c.state().mode, RingMode::hidden);
        c.triggerDown();
        c.openSticky();
        QCOMPARE(c.state().mode, RingMode::hidden);
    }

    // Near the screen's edge the centre moves in; a ring opened on the second screen shields the first.
    void placementAndShields()
    {
        ControllerFixture f;
        f.screens.append({QStringLiteral("right"), {1920, 0, 1280, 800}, {1920, 0, 1280, 800}});
        f.mouse = {1930, 400};
        RingController &c = f.make();
        c.triggerDown();
        QCOMPARE(f.center(), geo::Point(1920 + f.layout().size / 2, 400));
        QCOMPARE(c.panel()->frame(), geo::Rect(1920, 0, 1280, 800));
        QCOMPARE(c.shields().size(), size_t(1));
        QVERIFY(c.shields()[0]->isShown());
        QCOMPARE(c.shields()[0]->frame(), geo::Rect(0, 0, 1920, 1080));
        c.triggerUp();
        f.clock += 1;
        c.triggerDown();
        QVERIFY(!c.shields()[0]->isShown());
        // A third display added later gets a second shield at the next opening; the first is reused.
        const ClickShield *first = c.shields()[0].get();
        f.screens.append({QStringLiteral("top"), {0, 1080, 1920, 1080}, {0, 1080, 1920, 1080}});
        f.clock += 1;
        c.triggerDown();
        QCOMPARE(c.shields().size(), size_t(2));
        QCOMPARE(c.shields()[0].get(), first);
        QVERIFY(c.shields()[0]->isShown() && c.shields()[1]->isShown());
        QCOMPARE(c.shields()[1]->frame(), geo::Rect(0, 1080, 1920, 1080));
    }

    // The inputs name every closure left empty, so that a set that misses one is caught; inert() misses none.
    void inputsNameWhatIsMissing()
    {
        QCOMPARE(RingControllerInputs::inert().emptyFields(), QStringList());
        RingControllerInputs in = RingControllerInputs::inert();
        in.world.core.haptic = nullptr;
        in.interactions.drops.beep = nullptr;
        in.interactions.menus.closeWindow = nullptr;
        in.panel.reset();
        QCOMPARE(in.emptyFields(), QStringList({"core.haptic", "menus.closeWindow", "drops.beep", "panel"}));
    }

    // The capacity cuts the apps; the dragged files add their action groups to the tail.
    void fillingKeepsTheBudget()
    {
        ControllerFixture f(30);
        RingController &c = f.make([](RingControllerInputs &in) { in.capacity = 10; });
        c.triggerDown();
        QCOMPARE(c.state().filling.apps.size(), 10);
        QCOMPARE(c.state().filling.apps[9].moreCount(), 21);
        QCOMPARE(c.state().filling.overflow.size(), 20);
        QCOMPARE(c.view()->state().apps.size(), 10);
    }

private:
    std::unique_ptr<TempHome> m_home;
};

class SelectionTickTest final : public QObject {
    Q_OBJECT

private slots:
    void init() { m_home = std::make_unique<TempHome>(); }
    void cleanup() { m_home.reset(); }

    void heldDeadZoneAndOneHapticPerChange()
    {
        ControllerFixture f;
        RingController &c = f.make();
        c.triggerDown();
        f.moveTo(f.towards(0, 10));
        QVERIFY(!f.selection());
        f.moveTo(f.towards(0, 20));
        QCOMPARE(f.selection(), RingSelection::slot(0));
        QCOMPARE(c.view()->state().selectedApp, 0);
        QCOMPARE(f.haptics, 1);
        f.moveTo(f.towards(0, 60));
        QCOMPARE(f.haptics, 1);
        f.moveTo(f.towards(2, 60));
        QCOMPARE(f.selection(), RingSelection::slot(2));
        QCOMPARE(f.haptics, 2);
    }

    // Beyond the outer radius: selected within 48 pt while held, 12 pt while sticky; farther nothing.
    void reachByMode_data()
    {
        QTest::addColumn<bool>("sticky");
        QTest::addColumn<double>("beyond");
        QTest::addColumn<bool>("selected");
        QTest::newRow("held, +30") << false << 30.0 << true;
        QTest::newRow("held, +50") << false << 50.0 << false;
        QTest::newRow("sticky, +10") << true << 10.0 << true;
        QTest::newRow("sticky, +30") << true << 30.0 << false;
    }
    void reachByMode()
    {
        QFETCH(bool, sticky);
        QFETCH(double, beyond);
        QFETCH(bool, selected);
        ControllerFixture f;
        RingController &c = f.make();
        if (sticky)
            c.openSticky();
        else
            c.triggerDown();
        f.moveTo(f.towards(1, f.layout().outerRadius() + beyond));
        QCOMPARE(f.selection().has_value(), selected);
    }

    void appearRamp()
    {
        ControllerFixture f;
        RingController &c = f.make();
        c.triggerDown();
        QCOMPARE(c.view()->state().progress, 0.0);
        f.clock += 0.06;
        c.tick();
        QCOMPARE(c.view()->state().progress, 0.5);
        f.clock += 1;
        c.tick();
        QCOMPARE(c.view()->state().progress, 1.0);
        c.triggerUp();

        f.reduce = true;
        f.clock += 1;
        c.triggerDown();
        QCOMPARE(c.view()->state().progress, 1.0);
        QVERIFY(c.view()->state().reduceMotion);
    }

    // An app with three windows fans them out beyond the icon band; a chip within reach is selected with
    // its slot; pointing at a slot without windows folds the chips.
    void windowChipsFanOutAndFold()
    {
        ControllerFixture f;
        f.windows.insert(102, {ControllerFixture::window("one", 11), ControllerFixture::window("two", 12),
                               ControllerFixture::window("three", 13)});
        RingController &c = f.make();
        c.triggerDown();
        f.loadTimer().fire();
        QCOMPARE(c.view()->state().windowCounts[1], 3);
        f.moveTo(f.towards(1, f.layout().radius));
        QCOMPARE(c.state().selecting.expandedApp, 1);
        QCOMPARE(c.view()->chips().size(), 3);
        const geo::Point chip = c.panel()->frame().origin + c.view()->chips()[2].frame.center();
        f.moveTo(chip);
        QCOMPARE(f.selection(), RingSelection::window(1, 2));
        QCOMPARE(c.view()->state().selectedChip, 2);
        // Still for longer than the aiming window, then onto another slot: the chips fold.
        f.clock += 1;
        f.moveTo(f.towards(4, f.layout().radius));
        QCOMPARE(f.selection(), RingSelection::slot(4));
        QVERIFY(!c.state().selecting.expandedApp);
        QVERIFY(c.view()->chips().isEmpty());
    }

    // With thumbnails on, the window load forgets the pictures of windows that are gone and asks in the
    // background for those of every app with windows to fan out; fanning one out asks for its own first.
    void windowLoadAsksForThumbnails()
    {
        ControllerFixture f;
        f.windows.insert(102, {ControllerFixture::window("one", 11), ControllerFixture::window("two", 12)});
        f.windows.insert(104, {ControllerFixture::window("solo", 21)});
        QStringList asked;
        RingController &c = f.make([](RingControllerInputs &in) { in.world.opening.showsThumbnails = [] { return true; }; });
        QObject::connect(&c.fans(), &RingFans::thumbnailsWanted, [&asked](const QList<quint32> &ids, bool urgent) {
            QStringList names;
            for (quint32 id : ids)
                names << QString::number(id);
            std::sort(names.begin(), names.end());
            asked << QStringLiteral("%1 %2").arg(urgent ? "urgent" : "later", names.join(' '));
        });
        QObject::connect(&c.fans(), &RingFans::thumbnailsKept, [&asked](const QSet<quint32> &keeping) {
            QStringList names;
            for (quint32 id : keeping)
                names << QString::number(id);
            std::sort(names.begin(), names.end());
            asked << QStringLiteral("keep %1").arg(names.join(' '));
        });
        c.triggerDown();
        QVERIFY(asked.isEmpty());
        f.loadTimer().fire();
        QCOMPARE(asked, QStringList({"keep 11 12 21", "later 11 12"}));
        f.moveTo(f.towards(1, f.layout().radius));
        QCOMPARE(asked.last(), QStringLiteral("urgent 11 12"));
    }

    // A refill holds its selection against jitter under 4 pt; a larger move hands it back to the pointer.
    void heldSelectionYieldsAfterFourPoints()
    {
        ControllerFixture f;
        RingController &c = f.make();
        c.triggerDown();
        f.moveTo(f.towards(2, 60));
        QCOMPARE(f.selection(), RingSelection::slot(2));
        c.appTerminated(103); // refilled in place: nothing selected, held where the pointer is
        QVERIFY(!f.selection());
        QCOMPARE(c.state().selecting.heldAt, f.mouse);
        f.moveTo(f.mouse + geo::Point(3, 0));
        QVERIFY(!f.selection());
        QVERIFY(c.state().selecting.heldAt);
        f.moveTo(f.mouse + geo::Point(2, 0));
        QVERIFY(!c.state().selecting.heldAt);
        QCOMPARE(f.selection(), RingSelection::slot(2));
    }

    // Files dragged over a ring of four apps: the two action groups are its last slots, side by side, and each
    // fans out a dozen actions from its own direction, its first action there. A slow, careful move from one
    // group's icon straight to the end of its fan on the other group's side passes right by the other group's
    // icon: the group stays expanded all the way and the move ends on that chip.
    void slowMoveToAGroupsFarthestChipKeepsTheGroup_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("neighbour");
        QTest::newRow("convert, past tools") << 4 << 5;
        QTest::newRow("tools, past convert") << 5 << 4;
    }
    void slowMoveToAGroupsFarthestChipKeepsTheGroup()
    {
        QFETCH(int, group);
        QFETCH(int, neighbour);
        ControllerFixture f(4);
        RingController &c = f.make([](RingControllerInputs &in) {
            in.world.opening.draggedFiles = [] { return QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/photo.png"))}; };
            in.world.opening.actionGroups = [](const QList<QUrl> &, bool) {
                return QList<RingApp>{RingApp::actions(DropActionGroup::convert, {}), RingApp::actions(DropActionGroup::tools, {})};
            };
            in.interactions.fans.actionChips = [](DropActionGroup g, const QList<QUrl> &) {
                QList<WindowChip> chips;
                for (int i = 0; i < 12; ++i) {
                    const QString name = QStringLiteral("%1 %2").arg(g == DropActionGroup::convert ? "to" : "do").arg(i);
                    chips << WindowChip(WindowChip::Action{name, name, {}});
                }
                return chips;
            };
        });
        f.leftDown = true;
        c.openSticky();
        QCOMPARE(c.state().filling.apps.size(), 6);
        QVERIFY(c.state().filling.apps[group].actionGroup());

        // Out from the centre onto the group's icon: it fans out, its first action in its own direction.
        for (double d = f.layout().holeRadius() + 2; d <= f.layout().radius; d += 4)
            f.moveTo(f.towards(group, d));
        QCOMPARE(c.state().selecting.expandedApp, group);
        const QList<WindowChip> &chips = c.view()->chips();
        QCOMPARE(chips.size(), 12);
        QVERIFY(std::abs(ChipHitTest::wrapAngle(chips[0].angle - f.layout().angle(group))) < 1e-6);

        // The end of the fan on the neighbour's side, and a straight line to it that passes within resting
        // distance of the neighbour's icon.
        const double towardsNeighbour = ChipHitTest::wrapAngle(f.layout().angle(neighbour) - f.layout().angle(group));
        int far = 0;
        for (int i = 1; i < chips.size(); ++i)
            if (ChipHitTest::wrapAngle(chips[i].angle - chips[0].angle) * towardsNeighbour
                > ChipHitTest::wrapAngle(chips[far].angle - chips[0].angle) * towardsNeighbour)
                far = i;
        const geo::Point start = f.mouse, end = c.panel()->frame().origin + chips[far].frame.center();
        const geo::Point icon = f.towards(neighbour, f.layout().radius);
        const geo::Point along = (end - start) * (1 / end.distance(start));
        const double pass = std::abs((icon.x - start.x) * along.y - (icon.y - start.y) * along.x);
        QVERIFY2(pass < 0.55 * f.layout().iconSize, qPrintable(QString::number(pass)));

        // One point per tick, well below the speed at which the pointer counts as coming to rest.
        const int steps = int(std::ceil(end.distance(start)));
        for (int k = 1; k <= steps; ++k) {
            f.moveTo(start + (end - start) * (double(k) / steps));
            QCOMPARE(c.state().selecting.expandedApp, group);
            if (const auto selection = f.selection())
                QCOMPARE(selection->app, group);
        }
        QCOMPARE(f.selection(), RingSelection::window(group, far));
    }

    void stillTickKeepsTheHeadingDecaying()
    {
        ControllerFixture f;
        RingController &c = f.make();
        c.triggerDown();
        f.moveTo(f.towards(0, 40));
        const geo::Point moving = c.state().motion.heading;
        QVERIFY(moving.length() > 1.5);
        f.moveTo(f.mouse);
        QCOMPARE(c.state().motion.heading, moving * 0.6);
    }

private:
    std::unique_ptr<TempHome> m_home;
};

ONDREL_TEST(RingOpeningTest)
ONDREL_TEST(SelectionTickTest)
#include "tst_ringcontroller.moc"
