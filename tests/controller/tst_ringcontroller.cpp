// The ring controller over fake services and a fake clock: opening and filling, the tick, the release,
// the commit and the close, as sequences of trigger presses, pointer moves and ticks.
#include "controllerfixture.h"
#include "temphome.h"
#include "testrunner.h"

#include "ringview/clickshield.h"

#include <QSignalSpy>
#include <QTest>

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

    // The capacity cuts the apps; the dragged files add their action groups to the tail.
    void fillingKeepsTheBudget()
    {
        ControllerFixture f(30);
        RingController &c = f.make();
        c.capacity = 10;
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

class ReleaseCommitTest final : public QObject {
    Q_OBJECT

private slots:
    void init() { m_home = std::make_unique<TempHome>(); }
    void cleanup() { m_home.reset(); }

    // Each row: hold, move (or not), wait, release.
    void releaseTable_data()
    {
        QTest::addColumn<bool>("move");
        QTest::addColumn<double>("wait");
        QTest::addColumn<bool>("leftDown");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("tapped");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("selection commits") << true << 0.5 << false << int(RingMode::hidden) << false
                                           << QStringList{QStringLiteral("open App0"), QStringLiteral("glide app 101")};
        QTest::newRow("tap goes sticky") << false << 0.2 << false << int(RingMode::sticky) << true << QStringList();
        QTest::newRow("held 0.3 s closes") << false << 0.3 << false << int(RingMode::hidden) << false << QStringList();
        QTest::newRow("file drag goes sticky") << true << 0.5 << true << int(RingMode::sticky) << false << QStringList();
    }
    void releaseTable()
    {
        QFETCH(bool, move);
        QFETCH(double, wait);
        QFETCH(bool, leftDown);
        QFETCH(int, mode);
        QFETCH(bool, tapped);
        QFETCH(QStringList, calls);
        ControllerFixture f;
        RingController &c = f.make();
        QSignalSpy picked(&c, &RingController::picked);
        c.triggerDown();
        if (move)
            f.moveTo(f.towards(0, 60));
        f.clock += wait;
        f.leftDown = leftDown;
        c.triggerUp();
        QCOMPARE(int(c.state().mode), mode);
        QCOMPARE(c.state().opening.tappedAt.has_value(), tapped);
        QCOMPARE(f.calls, calls);
        QCOMPARE(picked.size(), calls.isEmpty() ? 0 : 1);
    }

    // A tap makes the ring sticky; a second press within 0.35 s switches back, later only closes.
    void doubleTap_data()
    {
        QTest::addColumn<double>("after");
        QTest::addColumn<bool>("switchBackSet");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("within 0.35 s") << 0.2 << false
                                       << QStringList{QStringLiteral("open Last"), QStringLiteral("glide app 200")};
        QTest::newRow("after 0.35 s") << 0.4 << false << QStringList();
        QTest::newRow("handed to switchBack") << 0.2 << true << QStringList{QStringLiteral("switch Last")};
    }
    void doubleTap()
    {
        QFETCH(double, after);
        QFETCH(bool, switchBackSet);
        QFETCH(QStringList, calls);
        ControllerFixture f;
        f.last = ControllerFixture::app(QStringLiteral("Last"), 200);
        RingController &c = f.make();
        if (switchBackSet)
            c.switchBack = [&f](const RingApp &a) { f.calls << QStringLiteral("switch %1").arg(a.name); };
        c.triggerDown();
        f.clock += 0.1;
        c.triggerUp();
        QCOMPARE(c.state().mode, RingMode::sticky);
        f.clock += after;
        c.triggerDown();
        QCOMPARE(c.state().mode, RingMode::hidden);
        QCOMPARE(f.calls, calls);
    }

    // Picking the frontmost app with the current-app setting, and Shift-picking.
    void currentAppAndShift_data()
    {
        QTest::addColumn<int>("pick");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<bool>("openWindows");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("minimize") << int(CurrentAppPick::minimize) << false << true
                                  << QStringList{QStringLiteral("minimize one"), QStringLiteral("minimize two"),
                                                 QStringLiteral("activate 300")};
        QTest::newRow("minimize without open windows") << int(CurrentAppPick::minimize) << false << false
                                                       << QStringList{QStringLiteral("open App0"), QStringLiteral("glide app 101")};
        QTest::newRow("hide") << int(CurrentAppPick::hide) << false << true << QStringList{QStringLiteral("hide 101")};
        QTest::newRow("Shift moves the first window") << int(CurrentAppPick::hide) << true << true
                                                      << QStringList{QStringLiteral("move one"), QStringLiteral("open App0"),
                                                                     QStringLiteral("glide app 101")};
    }
    void currentAppAndShift()
    {
        QFETCH(int, pick);
        QFETCH(bool, shift);
        QFETCH(bool, openWindows);
        QFETCH(QStringList, calls);
        ControllerFixture f;
        f.frontmost = 101;
        f.previous = 300;
        f.pick = CurrentAppPick(pick);
        f.windows.insert(101, {ControllerFixture::window("one", 1, !openWindows), ControllerFixture::window("two", 2, !openWindows),
                               ControllerFixture::window("gone", 3, true)});
        if (shift)
            f.flags = platform::Modifier::shift;
        RingController &c = f.make();
        c.triggerDown();
        f.moveTo(f.towards(0, 40));
        c.triggerUp();
        QCOMPARE(f.calls, calls);
    }

    // Window chips: raise and glide; the frontmost app's focused window is minimized instead.
    void windowChipCommit_data()
    {
        QTest::addColumn<bool>("frontmost");
        QTest::addColumn<bool>("focused");
        QTest::addColumn<bool>("minimizes");
        QTest::addColumn<QStringList>("calls");
        const QStringList raised{QStringLiteral("raise two"), QStringLiteral("glide window two")};
        QTest::newRow("another app's window") << false << true << true << raised;
        QTest::newRow("frontmost's focused window") << true << true << true << QStringList{QStringLiteral("minimize two")};
        QTest::newRow("frontmost's other window") << true << false << true << raised;
        QTest::newRow("minimize refused") << true << true << false << QStringList{QStringLiteral("minimize two")} + raised;
    }
    void windowChipCommit()
    {
        QFETCH(bool, frontmost);
        QFETCH(bool, focused);
        QFETCH(bool, minimizes);
        QFETCH(QStringList, calls);
        ControllerFixture f;
        f.windows.insert(102, {ControllerFixture::window("one", 11), ControllerFixture::window("two", 12)});
        if (frontmost)
            f.frontmost = 102;
        f.pick = CurrentAppPick::hide;
        f.focused = focused;
        f.minimizes = minimizes;
        RingController &c = f.make();
        c.triggerDown();
        f.loadTimer().fire();
        f.moveTo(f.towards(1, f.layout().radius));
        QCOMPARE(c.view()->chips().size(), 2);
        f.moveTo(c.panel()->frame().origin + c.view()->chips()[1].frame.center());
        QCOMPARE(f.selection(), RingSelection::window(1, 1));
        c.triggerUp();
        QCOMPARE(f.calls, calls);
    }

    // A chip selection whose chips are gone when it is committed closes the ring and does nothing.
    void staleSelectionClosesWithoutActing()
    {
        ControllerFixture f;
        f.windows.insert(102, {ControllerFixture::window("one", 11), ControllerFixture::window("two", 12)});
        RingController &c = f.make();
        QSignalSpy picked(&c, &RingController::picked);
        c.triggerDown();
        f.loadTimer().fire();
        f.moveTo(f.towards(1, f.layout().radius));
        f.moveTo(c.panel()->frame().origin + c.view()->chips()[1].frame.center());
        c.view()->hideChips();
        c.triggerUp();
        QCOMPARE(c.state().mode, RingMode::hidden);
        QVERIFY(f.calls.isEmpty());
        QCOMPARE(picked.size(), 0);
    }

    // A launched app gets the glide once it runs, looked for every 150 ms for 3 s.
    void followALaunchedApp()
    {
        ControllerFixture f;
        f.contents.apps[0].running.reset();
        RingController &c = f.make();
        c.triggerDown();
        f.moveTo(f.towards(0, 40));
        c.triggerUp();
        QCOMPARE(f.calls, QStringList{QStringLiteral("open App0")});
        QCOMPARE(f.followTimer().interval, RingController::followPollMs);
        f.followTimer().fire();
        f.launched = 77;
        f.followTimer().fire();
        QCOMPARE(f.calls.last(), QStringLiteral("glide app 77 launching"));
        QVERIFY(!f.followTimer().isActive());

        // Never running: 20 looks, then it gives up.
        f.launched.reset();
        f.clock += 1;
        c.triggerDown();
        f.moveTo(f.towards(0, 40));
        c.triggerUp();
        for (int i = 0; i < RingController::followPolls; ++i)
            f.followTimer().fire();
        QVERIFY(!f.followTimer().isActive());
    }

    // Closing leaves nothing held; memory is given back at 0.5 s and 15.5 s unless the ring reopens.
    void closeResetsAndTrims()
    {
        ControllerFixture f;
        f.screens.append({QStringLiteral("right"), {1920, 0, 1280, 800}, {1920, 0, 1280, 800}});
        RingController &c = f.make();
        c.openSticky();
        f.moveTo(f.towards(3, 60));
        c.triggerDown();
        QCOMPARE(c.state().mode, RingMode::hidden);
        QVERIFY(!c.isTicking());
        QVERIFY(!f.grab.held);
        QVERIFY(c.panel()->isHiding());
        QVERIFY(!c.shields()[0]->isShown());
        QVERIFY(c.view()->state().apps.isEmpty());
        QVERIFY(c.state().filling.apps.isEmpty());
        QVERIFY(c.state().selecting.selection); // left for the next filling to reset
        QCOMPARE(f.notes.last(), QStringLiteral("closing"));

        QVERIFY(c.isTrimPending());
        QCOMPARE(f.trimTimer().interval, RingController::trimFirstMs);
        f.trimTimer().fire();
        QCOMPARE(f.calls, QStringList{QStringLiteral("relieve")});
        QCOMPARE(f.trimTimer().interval, RingController::trimSecondMs);
        f.trimTimer().fire();
        QCOMPARE(f.calls.size(), 2);
        QCOMPARE(f.notes.mid(f.notes.size() - 2),
                 (QStringList{QStringLiteral("trimmed (0.5 s)"), QStringLiteral("trimmed (15.5 s)")}));

        // Reopened within 0.5 s: no trim.
        f.calls.clear();
        c.openSticky();
        c.openSticky();
        c.openSticky();
        f.trimTimer().fire();
        QVERIFY(f.calls.isEmpty());
    }

    void escapeAndReturn()
    {
        ControllerFixture f;
        RingController &c = f.make();
        c.openSticky();
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(c.view(), &esc);
        QCOMPARE(c.state().mode, RingMode::hidden);
        c.openSticky();
        f.moveTo(f.towards(2, 60));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(c.view(), &enter);
        QCOMPARE(c.state().mode, RingMode::hidden);
        QCOMPARE(f.calls.first(), QStringLiteral("open App2"));
    }

    // An app that quits refills an idle open ring in place, sticky; a hidden ring ignores it.
    void terminationRefills()
    {
        ControllerFixture f;
        RingController &c = f.make();
        c.appTerminated(103);
        QCOMPARE(c.state().mode, RingMode::hidden);
        c.triggerDown();
        QCOMPARE(f.watched, (QSet<qint32>{101, 102, 103, 104, 105, 106}));
        f.contents.apps.erase(f.contents.apps.begin() + 2);
        c.appTerminated(999);
        QCOMPARE(c.state().filling.apps.size(), 6);
        c.appTerminated(103);
        QCOMPARE(c.state().filling.apps.size(), 5);
        QCOMPARE(c.state().mode, RingMode::sticky);
        QCOMPARE(f.center(), geo::Point(960, 540));
    }

private:
    std::unique_ptr<TempHome> m_home;
};

class StagingHooksTest final : public QObject {
    Q_OBJECT

private slots:
    void init() { m_home = std::make_unique<TempHome>(); }
    void cleanup() { m_home.reset(); }

    void hooksReadTheOpenRing()
    {
        ControllerFixture f;
        f.contents.apps[4].name = QStringLiteral("App1");
        f.windows.insert(102, {ControllerFixture::window("Report 2024", 11), ControllerFixture::window("Notes", 12)});
        RingController &c = f.make();
        QVERIFY(!c.demoIsOpen());
        QVERIFY(!c.demoItemPoint(QStringLiteral("App1")));
        QVERIFY(!c.demoChipPoint(QString()));
        QVERIFY(!c.demoRing());

        c.triggerDown();
        QVERIFY(c.demoIsOpen());
        QVERIFY(c.demoIsHolding());
        QVERIFY(!c.demoMenuOpen());
        const auto ring = c.demoRing();
        QVERIFY(ring);
        QCOMPARE(ring->center, geo::Point(960, 540));
        QCOMPARE(ring->radius, f.layout().outerRadius());
        // Two icons named alike: the first one's point.
        const auto point = c.demoItemPoint(QStringLiteral("App1"));
        QVERIFY(point);
        QVERIFY(point->distance(f.towards(1, f.layout().radius)) < 1e-9);
        QVERIFY(!c.demoItemPoint(QStringLiteral("app1")));

        f.loadTimer().fire();
        f.moveTo(f.towards(1, f.layout().radius));
        QCOMPARE(c.demoChipPoint(QStringLiteral("Report")), c.panel()->frame().origin + c.view()->chips()[0].frame.center());
        QCOMPARE(c.demoChipPoint(QString()), c.demoChipPoint(QStringLiteral("Report 2024")));
        QVERIFY(!c.demoChipPoint(QStringLiteral("Nope")));

        // A tap: still open, no longer held.
        c.openSticky();
        c.triggerDown();
        f.clock += 0.1;
        c.triggerUp();
        QVERIFY(c.demoIsOpen());
        QVERIFY(!c.demoIsHolding());
    }

private:
    std::unique_ptr<TempHome> m_home;
};

ONDREL_TEST(RingOpeningTest)
ONDREL_TEST(SelectionTickTest)
ONDREL_TEST(ReleaseCommitTest)
ONDREL_TEST(StagingHooksTest)
#include "tst_ringcontroller.moc"
