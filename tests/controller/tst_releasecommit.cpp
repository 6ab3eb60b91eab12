// The release of the trigger, the commit of a selection and what it carries out, and the close, over fake
// services and a fake clock.
#include "controllerfixture.h"
#include "temphome.h"
#include "testrunner.h"

#include "ringview/clickshield.h"

#include <QSignalSpy>
#include <QTest>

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

    // On a busy machine the trigger's events are handled late: a tap and a double tap are told by the
    // events' own times, however late the ring gets to them.
    void tapsByTheEventsOwnTimes()
    {
        ControllerFixture f;
        f.last = ControllerFixture::app(QStringLiteral("Previous"), 201);
        RingController &c = f.make();
        c.triggerDown(5000);
        f.clock += 0.6; // the release is handled 0.6 s after the opening
        c.triggerUp(5120);
        QCOMPARE(c.state().mode, RingMode::sticky);
        f.clock += 0.5;
        c.triggerDown(5300); // 180 ms after the tap's release: a double tap
        QCOMPARE(c.state().mode, RingMode::hidden);
        QCOMPARE(f.calls, QStringList({QStringLiteral("open Previous"), QStringLiteral("glide app 201")}));

        // Held long by the events' times, though handled at once: it closes.
        f.calls.clear();
        c.triggerDown(9000);
        c.triggerUp(9400);
        QCOMPARE(c.state().mode, RingMode::hidden);
        QVERIFY(!c.state().opening.tappedAt);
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
        RingController &c = f.make([&](RingControllerInputs &in) {
            if (switchBackSet)
                in.switchBack = [&f](const RingApp &a) { f.calls << QStringLiteral("switch %1").arg(a.name); };
        });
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

    // A chip selection whose chips are gone when it is committed closes the ring and does nothing: without
    // window access an opening fans out the last opening's counts, and its own load folds them away under a
    // selected chip.
    void staleSelectionClosesWithoutActing()
    {
        ControllerFixture f;
        f.trusted = false;
        f.windows.insert(102, {ControllerFixture::window("one", 11), ControllerFixture::window("two", 12)});
        RingController &c = f.make();
        QSignalSpy picked(&c, &RingController::picked);
        c.openSticky();
        f.loadTimer().fire();
        c.openSticky();
        c.triggerDown();
        f.moveTo(f.towards(1, f.layout().radius));
        QVERIFY(!c.view()->chips().isEmpty());
        f.moveTo(c.panel()->frame().origin + c.view()->chips()[0].frame.center());
        QVERIFY(f.selection() && f.selection()->chip);
        f.loadTimer().fire();
        QVERIFY(c.view()->chips().isEmpty());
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
        QCOMPARE(f.followTimer().interval, RingCommits::followPollMs);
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
        for (int i = 0; i < RingCommits::followPolls; ++i)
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

ONDREL_TEST(ReleaseCommitTest)
#include "tst_releasecommit.moc"
