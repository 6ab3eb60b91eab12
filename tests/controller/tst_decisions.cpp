// The controller's pure decisions: the slot budget, the placement, the reach and dead zones, aiming and
// settling, the release and press rules, and the commit plan.
#include "testrunner.h"

#include "controller/aiming.h"
#include "controller/commitplan.h"
#include "controller/placement.h"
#include "controller/reach.h"
#include "controller/release.h"
#include "controller/slotbudget.h"

#include <QTest>

#include <cmath>

namespace {

// Names run from prefix0 upwards, so a test can tell from the name alone which input an entry came
// from and whether the order was kept. A count of 0 gives an empty list.
QList<RingApp> apps(int n, const QString &prefix = QStringLiteral("a"))
{
    QList<RingApp> list;
    for (int i = 0; i < n; ++i) {
        RingApp app;
        app.name = prefix + QString::number(i);
        list.append(app);
    }
    return list;
}

// The running state has to be assigned before its pid can be set through the arrow. An app built
// without this step counts as not running, which the commit plan treats differently.
RingApp running(qint32 pid)
{
    RingApp app;
    app.name = QStringLiteral("r");
    app.running = platform::RunningApp{};
    app.running->pid = pid;
    return app;
}

} // namespace

// Qt Test pairs each slot with the slot of the same name plus _data: the data slot runs first,
// then the test slot runs once per row. QFETCH finds a column by its name and type, so renaming or
// retyping a column means changing both slots. The slots share no state, so their order does not
// matter.
class DecisionsTest final : public QObject {
    Q_OBJECT

private slots:
    void slotBudget_data()
    {
        QTest::addColumn<int>("capacity");
        QTest::addColumn<int>("appCount");
        QTest::addColumn<int>("tailCount");
        QTest::addColumn<int>("shown");    // apps before the overflow slot (or all of them)
        QTest::addColumn<int>("more");     // the overflow slot's count; 0 for none
        QTest::addColumn<int>("overflow"); // apps kept behind the overflow slot
        // The tail is taken off first: 24 - 5 leaves room for 19. As 25 apps do not fit, one of
        // those places becomes the overflow slot, so 18 are shown and 25 - 18 = 7 are counted.
        QTest::newRow("25 apps, 3 places and 2 groups") << 24 << 25 << 5 << 18 << 7 << 7;
        QTest::newRow("40 apps, no tail") << 24 << 40 << 0 << 23 << 17 << 17;
        // The count and the kept list part here: 60 - 23 = 37 apps are counted on the slot, but
        // only 20 of them are kept behind it.
        QTest::newRow("60 apps keep 20 behind") << 24 << 60 << 0 << 23 << 37 << 20;
        QTest::newRow("room forced to 2 by a tail of 22") << 24 << 5 << 22 << 1 << 4 << 4;
        // 24 - 30 would be negative, yet one app and the overflow slot still appear. The result
        // then has 1 + 1 + 30 = 32 entries, so the capacity is not a hard limit when the tail is
        // long.
        QTest::newRow("room forced to 2 by a tail of 30") << 24 << 5 << 30 << 1 << 4 << 4;
        // The overflow slot appears only when the apps exceed the room. With 19 apps in 19 places,
        // none is given up for it.
        QTest::newRow("exactly room apps: no overflow") << 24 << 19 << 5 << 19 << 0 << 0;
        QTest::newRow("no apps, places only") << 24 << 0 << 3 << 0 << 0 << 0;
    }
    void slotBudget()
    {
        QFETCH(int, capacity);
        QFETCH(int, appCount);
        QFETCH(int, tailCount);
        QFETCH(int, shown);
        QFETCH(int, more);
        QFETCH(int, overflow);
        const QList<RingApp> tail = apps(tailCount, QStringLiteral("t"));
        const SlotBudget::Filled filled = SlotBudget::fill(apps(appCount), tail, capacity);
        // The size is compared before anything is indexed: a failed QCOMPARE leaves the function,
        // so the loops below cannot read past the end of a list that came out too short.
        QCOMPARE(filled.entries.size(), shown + (more ? 1 : 0) + tailCount);
        QCOMPARE(filled.overflow.size(), overflow);
        for (int i = 0; i < shown; ++i)
            QCOMPARE(filled.entries[i].name, QStringLiteral("a%1").arg(i));
        if (more) {
            QCOMPARE(filled.entries[shown].moreCount(), more);
            // The overflow starts with the first app that is not shown, so no app is lost or shown
            // twice at the seam. With 60 apps, a22 is the last one shown and a23 the first one
            // behind.
            QCOMPARE(filled.overflow.first().name, QStringLiteral("a%1").arg(shown));
        }
        // The tail always comes whole, in order, at the end.
        for (int i = 0; i < tailCount; ++i)
            QCOMPARE(filled.entries[filled.entries.size() - tailCount + i].name, QStringLiteral("t%1").arg(i));
    }

    void placement_data()
    {
        QTest::addColumn<geo::Point>("point");
        QTest::addColumn<geo::Rect>("visible");
        QTest::addColumn<double>("size");
        QTest::addColumn<geo::Point>("center");
        const geo::Rect screen(0, 0, 1920, 1050);
        QTest::newRow("inside stays") << geo::Point(900, 500) << screen << 400.0 << geo::Point(900, 500);
        // The ring is kept whole on the screen, so its centre stays at least half its size, 400 /
        // 2 = 200, from each side.
        QTest::newRow("50 from the left edge") << geo::Point(50, 500) << screen << 400.0 << geo::Point(200, 500);
        // Both axes are limited on their own: x to 1920 - 200 = 1720 and y to 1050 - 200 = 850.
        QTest::newRow("near the top right") << geo::Point(1900, 1040) << screen << 400.0 << geo::Point(1720, 850);
        // The limits start at the screen's own origin, not at 0: the smallest x is 1920 + 300 / 2
        // = 2070. A y of 300 already lies within 150 to 650 and stays.
        QTest::newRow("second screen's left edge") << geo::Point(1930, 300) << geo::Rect(1920, 0, 1280, 800) << 300.0
                                                   << geo::Point(2070, 300);
        // Smaller than the ring: the maximum side wins on both axes.
        QTest::newRow("screen smaller than the ring") << geo::Point(100, 100) << geo::Rect(0, 0, 300, 200) << 400.0
                                                      << geo::Point(100, 0);
    }
    void placement()
    {
        QFETCH(geo::Point, point);
        QFETCH(geo::Rect, visible);
        QFETCH(double, size);
        QFETCH(geo::Point, center);
        QCOMPARE(Placement::center(point, visible, size), center);
    }

    // Dead zones: 18 pt from both the opening point and the centre when held; the hole when sticky.
    void appSelection_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<geo::Point>("start");
        QTest::addColumn<geo::Point>("point");
        QTest::addColumn<int>("slot"); // -1: none
        const geo::Point c(500, 500);
        // Eight slots lie 45 degrees apart, with slot 0 at the top and the numbers running
        // clockwise: 2 is right and 4 is down. The y axis points up, so a larger y is nearer to
        // slot 0. The test slot below builds the same layout again, and the two must stay equal.
        const RingLayout layout(8, 1);
        QTest::newRow("held, 10 pt up") << int(RingMode::holding) << c << geo::Point(500, 510) << -1;
        QTest::newRow("held, 20 pt up") << int(RingMode::holding) << c << geo::Point(500, 520) << 0;
        QTest::newRow("held, 20 pt right") << int(RingMode::holding) << c << geo::Point(520, 500) << 2;
        // Opened near an edge: the centre moved 100 pt right of the opening point.
        QTest::newRow("held, far from the centre, near the start") << int(RingMode::holding) << geo::Point(400, 500)
                                                                    << geo::Point(400, 510) << -1;
        // Only 10 pt from the centre, though 110 pt from the start. Together with the row before,
        // this shows that being clear of one zone is not enough.
        QTest::newRow("held, near the centre, far from the start") << int(RingMode::holding) << geo::Point(400, 500)
                                                                    << geo::Point(510, 500) << -1;
        // 30 pt from the centre and about 104 pt from the start. The direction is taken from the
        // centre: seen from the start, this point would lie mostly to the right, not at the top.
        QTest::newRow("held, clear of both") << int(RingMode::holding) << geo::Point(400, 500) << geo::Point(500, 530) << 0;
        const double hole = layout.holeRadius();
        // The hole's radius comes from the layout, so these two rows stay 1 pt on either side of
        // the border if the ring's measures change.
        QTest::newRow("sticky, in the hole") << int(RingMode::sticky) << c << geo::Point(500, 500 + hole - 1) << -1;
        QTest::newRow("sticky, just outside the hole") << int(RingMode::sticky) << c << geo::Point(500, 500 - hole - 1) << 4;
    }
    void appSelection()
    {
        QFETCH(int, mode);
        QFETCH(geo::Point, start);
        QFETCH(geo::Point, point);
        QFETCH(int, slot);
        // The mode travels through the table as an int and is cast back here. An empty result
        // becomes -1, which no slot number can be.
        const auto got = Reach::appSelection(point, {500, 500}, RingLayout(8, 1), RingMode(mode), start);
        QCOMPARE(got.value_or(-1), slot);
    }

    void reach()
    {
        // The expected values are written out here instead of being read from Reach, so a change
        // to either reach fails this test until it is made here too.
        QCOMPARE(Reach::of(RingMode::holding), 48.0);
        QCOMPARE(Reach::of(RingMode::sticky), 12.0);
    }

    void heading()
    {
        bool moved = false;
        // The new heading keeps 0.6 of the old one and takes 0.4 of the step: 10 * 0.6 + 5 * 0.4 =
        // 8.
        QCOMPARE(Aiming::nextHeading({10, 0}, {5, 0}, &moved), geo::Point(8, 0));
        QVERIFY(moved);
        // A step this short, about 0.45 long, counts as no movement. The old heading still fades
        // to 6, but the step adds nothing; blended in, it would have given (6.16, 0.08).
        QCOMPARE(Aiming::nextHeading({10, 0}, {0.4, 0.2}, &moved), geo::Point(6, 0));
        QVERIFY(!moved);
    }

    void triangle_data()
    {
        QTest::addColumn<geo::Point>("p");
        QTest::addColumn<bool>("inside");
        QTest::newRow("inside") << geo::Point(2, 1) << true;
        QTest::newRow("on an edge") << geo::Point(5, 0) << true;
        QTest::newRow("a corner") << geo::Point(10, 0) << true;
        // The slanted edge of the triangle used below is the line x + y = 10, and 2 + 9 = 11 lies
        // just past it.
        QTest::newRow("outside") << geo::Point(2, 9) << false;
        QTest::newRow("below") << geo::Point(5, -0.1) << false;
    }
    void triangle()
    {
        QFETCH(geo::Point, p);
        QFETCH(bool, inside);
        QCOMPARE(Aiming::inTriangle(p, {0, 0}, {10, 0}, {0, 10}), inside);
    }

    // The cone from where the chips fanned out to a chip, for a pointer that moved in the last 0.25 s.
    void aiming_data()
    {
        QTest::addColumn<geo::Point>("v");
        QTest::addColumn<double>("sinceMove");
        QTest::addColumn<bool>("aiming");
        // Halfway to the chip, the lines from the origin to its near corners pass through y 95 and
        // y 115, so 105 lies between them and 160 in the third row does not.
        QTest::newRow("on the way") << geo::Point(150, 105) << 0.1 << true;
        QTest::newRow("in the chip") << geo::Point(210, 110) << 0.1 << true;
        QTest::newRow("beside the cone") << geo::Point(150, 160) << 0.1 << false;
        // The same point as in the first row, so time alone decides. The limit is exclusive:
        // exactly 0.25 s after the last move no longer counts as aiming.
        QTest::newRow("still for 0.25 s") << geo::Point(150, 105) << 0.25 << false;
        QTest::newRow("behind the origin") << geo::Point(90, 100) << 0.1 << false;
    }
    void aiming()
    {
        QFETCH(geo::Point, v);
        QFETCH(double, sinceMove);
        QFETCH(bool, aiming);
        const QList<geo::Rect> chips{geo::Rect(200, 90, 40, 40)};
        // The last two arguments are the time now and the time of the last move. 10.0 - 0.25 is
        // exact in binary, so the row on the limit does not hang on rounding.
        QCOMPARE(Aiming::isAiming(v, {100, 100}, chips, 10.0, 10.0 - sinceMove), aiming);
    }

    void settling_data()
    {
        QTest::addColumn<double>("speed");
        QTest::addColumn<int>("slot");   // the point is on this slot's icon
        QTest::addColumn<double>("off"); // in icon sizes from the icon's centre
        QTest::addColumn<int>("result");
        QTest::newRow("resting on another icon") << 1.0 << 2 << 0.3 << 2;
        // The same spot as the row before with a higher speed: the limit lies somewhere from 1.0
        // up to 1.6.
        QTest::newRow("still moving") << 1.6 << 2 << 0.3 << -1;
        // The pointer rests right on the icon, but that slot is already expanded, so there is
        // nothing to settle on.
        QTest::newRow("resting on the expanded slot") << 1.0 << 0 << 0.0 << -1;
        QTest::newRow("too far from the icon") << 1.0 << 2 << 0.6 << -1;
    }
    void settling()
    {
        QFETCH(double, speed);
        QFETCH(int, slot);
        QFETCH(double, off);
        QFETCH(int, result);
        const RingLayout layout(8, 1);
        const geo::Point c(300, 300);
        const double a = layout.angle(slot);
        const double r = layout.radius + off * layout.iconSize;
        // The point is pushed outward along the slot's own angle, so its distance from the icon's
        // centre is exactly off * iconSize, whatever the layout's radius is.
        const geo::Point v = c + geo::Point(std::cos(a), std::sin(a)) * r;
        // The first argument, 0, is the slot that is expanded now, which is why the table uses
        // slot 0 for the row that must give nothing.
        QCOMPARE(Aiming::settling(0, v, {speed, 0}, c, layout).value_or(-1), result);
    }

    void release_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("leftDown");
        QTest::addColumn<bool>("selection");
        QTest::addColumn<double>("since");
        QTest::addColumn<int>("outcome");
        using R = Release::OnRelease;
        const int held = int(RingMode::holding);
        // A selection is present too, so this row also fixes the order: the left button is looked
        // at before the selection.
        QTest::newRow("left button down") << held << true << true << 0.1 << int(R::sticky);
        // 0.1 s is short enough for a tap, yet the selection wins. The time matters only when
        // nothing is selected.
        QTest::newRow("a selection") << held << false << true << 0.1 << int(R::commit);
        // The tap limit is exclusive: 0.27 s is still a tap, while 0.28 s in the next row closes
        // the ring.
        QTest::newRow("a tap") << held << false << false << 0.27 << int(R::tap);
        QTest::newRow("held 0.28 s") << held << false << false << 0.28 << int(R::close);
        // Letting go counts only while the ring is held open, so even a selection is not committed
        // here.
        QTest::newRow("sticky") << int(RingMode::sticky) << false << true << 0.1 << int(R::ignore);
        QTest::newRow("hidden") << int(RingMode::hidden) << false << false << 0.1 << int(R::ignore);
    }
    void release()
    {
        QFETCH(int, mode);
        QFETCH(bool, leftDown);
        QFETCH(bool, selection);
        QFETCH(double, since);
        QFETCH(int, outcome);
        QCOMPARE(int(Release::release(RingMode(mode), leftDown, selection, since)), outcome);
    }

    void press_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<double>("sinceTap"); // negative: no tap
        QTest::addColumn<int>("outcome");
        using P = Release::OnPress;
        QTest::newRow("hidden opens") << int(RingMode::hidden) << -1.0 << int(P::open);
        // The 0.1 s since a tap would matter in sticky mode. Here the mode decides first.
        QTest::newRow("held ignores") << int(RingMode::holding) << 0.1 << int(P::ignore);
        QTest::newRow("sticky without a tap") << int(RingMode::sticky) << -1.0 << int(P::close);
        // This row and the next enclose the limit, which lies between 0.34 s and 0.36 s. A press
        // before it gets an outcome of its own instead of the plain close.
        QTest::newRow("0.34 s after a tap") << int(RingMode::sticky) << 0.34 << int(P::closeTap);
        QTest::newRow("0.36 s after a tap") << int(RingMode::sticky) << 0.36 << int(P::close);
    }
    void press()
    {
        QFETCH(int, mode);
        QFETCH(double, sinceTap);
        QFETCH(int, outcome);
        // A missing tap has to arrive as an empty optional. Passed on as -1.0, it would be a real
        // time and could look like a very recent tap.
        const std::optional<Seconds> tapped = sinceTap < 0 ? std::nullopt : std::optional<Seconds>(sinceTap);
        QCOMPARE(int(Release::press(RingMode(mode), tapped)), outcome);
    }

    // Between two moments of the trigger: the events' own times when both have one, across the display
    // clock's wrap; the controller's clock otherwise.
    void betweenMoments_data()
    {
        QTest::addColumn<double>("fromHandled");
        QTest::addColumn<qint64>("fromEvent"); // negative: none
        QTest::addColumn<double>("toHandled");
        QTest::addColumn<qint64>("toEvent");
        QTest::addColumn<double>("seconds");
        // Event times are in milliseconds: 5200 - 5000 gives 0.2 s, although the handlers ran 0.6
        // s apart.
        QTest::newRow("events handled late") << 10.0 << qint64(5000) << 10.6 << qint64(5200) << 0.2;
        // 0xFFFFFF38 is 200 below 2^32, so the event clock runs 200 ms to its wrap and 100 ms
        // beyond it. Unsigned 32-bit subtraction gives 300 without a special case.
        QTest::newRow("across the wrap") << 10.0 << qint64(0xFFFFFF38) << 10.1 << qint64(100) << 0.3;
        // One event time alone cannot be compared with the controller's clock, so both ends fall
        // back to it: 10.6 - 10.0 = 0.6.
        QTest::newRow("no event at the start") << 10.0 << qint64(-1) << 10.6 << qint64(5200) << 0.6;
        QTest::newRow("no event at the end") << 10.0 << qint64(5000) << 10.25 << qint64(-1) << 0.25;
    }
    void betweenMoments()
    {
        QFETCH(double, fromHandled);
        QFETCH(qint64, fromEvent);
        QFETCH(double, toHandled);
        QFETCH(qint64, toEvent);
        QFETCH(double, seconds);
        // The column is 64 bits wide so that it can hold both -1 for none and values above the
        // signed 32-bit range. The cast to quint32 comes only after the sign is checked.
        const auto event = [](qint64 t) { return t < 0 ? std::nullopt : std::optional<quint32>(quint32(t)); };
        // Differences such as 10.6 - 10.0 are not exact, so the comparison allows a tiny relative
        // error. That suits only expected values other than zero, as qFuzzyCompare is of no use
        // near 0.
        QVERIFY(qFuzzyCompare(Release::between({fromHandled, event(fromEvent)}, {toHandled, event(toEvent)}), seconds));
    }

    // The plan by slot kind, chip kind, Shift and the current-app setting.
    void commitPlan_data()
    {
        using S = CommitPlan::Step;
        QTest::addColumn<RingApp>("slot");
        QTest::addColumn<std::optional<WindowChip>>("chip");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<std::optional<CurrentAppPick>>("pick");
        QTest::addColumn<bool>("trusted");
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("shiftMove");
        QTest::addColumn<bool>("minimizeIfFocused");
        QTest::addColumn<bool>("follow");
        const RingApp app = running(7);
        // Its running state stays unset, and that is the difference from app that the rows below
        // depend on.
        RingApp stopped;
        stopped.name = QStringLiteral("s");
        stopped.bundleID = QStringLiteral("s");
        const std::optional<WindowChip> none;
        const std::optional<CurrentAppPick> noPick;
        const WindowChip window(WindowInfo{QStringLiteral("w"), false, 1, 1});
        const WindowChip minimized(WindowInfo{QStringLiteral("w"), true, 1, 1});
        QTest::newRow("app") << app << none << false << noPick << true << int(S::openSlot) << false << false << true;
        QTest::newRow("app not running") << stopped << none << false << noPick << true << int(S::openSlot) << false << false << true;
        QTest::newRow("app with Shift") << app << none << true << noPick << true << int(S::openSlot) << true << false << true;
        // Moving with Shift needs three things: Shift, a running app and access. This row and the
        // next each take one away, and the slot is then opened as if Shift were not held.
        QTest::newRow("Shift without access") << app << none << true << noPick << false << int(S::openSlot) << false << false << true;
        QTest::newRow("Shift, not running") << stopped << none << true << noPick << true << int(S::openSlot) << false << false << true;
        QTest::newRow("frontmost, minimize") << app << none << false << std::optional(CurrentAppPick::minimize) << true
                                             << int(S::minimizeApp) << false << false << true;
        // Minimizing needs access, hiding does not, so the plan falls back to hiding instead of
        // doing nothing.
        QTest::newRow("frontmost, minimize without access") << app << none << false << std::optional(CurrentAppPick::minimize)
                                                            << false << int(S::hideApp) << false << false << true;
        QTest::newRow("frontmost, hide") << app << none << false << std::optional(CurrentAppPick::hide) << true
                                         << int(S::hideApp) << false << false << true;
        // Shift outranks the current-app setting: the app is neither hidden nor minimized, but
        // opened with the Shift move.
        QTest::newRow("frontmost with Shift") << app << none << true << std::optional(CurrentAppPick::hide) << true
                                              << int(S::openSlot) << true << false << true;
        QTest::newRow("overflow slot") << RingApp::more(3) << none << false << noPick << true << int(S::nothing) << false
                                       << false << false;
        QTest::newRow("folder") << RingApp::folder(QUrl::fromLocalFile(QStringLiteral("/tmp"))) << none << false << noPick
                                << true << int(S::openSlot) << false << false << false;
        QTest::newRow("window") << app << std::optional(window) << false << noPick << true << int(S::window) << false
                                << false << false;
        QTest::newRow("window with Shift") << app << std::optional(window) << true << noPick << true << int(S::window)
                                           << true << false << false;
        // A chip stands for one window, so the setting does not hide the whole app. It only marks
        // the window to be minimized if it has the focus, even when the setting says hide.
        QTest::newRow("frontmost's window") << app << std::optional(window) << false << std::optional(CurrentAppPick::hide)
                                            << true << int(S::window) << false << true << false;
        // A window that is already minimized is not marked again, so picking it can bring it back.
        QTest::newRow("frontmost's minimized window") << app << std::optional(minimized) << false
                                                      << std::optional(CurrentAppPick::minimize) << true << int(S::window)
                                                      << false << false << false;
        // A window chip needs its slot's app to be running, so the step is nothing rather than
        // opening the app.
        QTest::newRow("window of a stopped app") << stopped << std::optional(window) << false << noPick << true
                                                 << int(S::nothing) << false << false << false;
        // This chip acts like its slot, and it is the one chip row where follow is true. Shift is
        // held, the app runs and access is there, but no Shift move is planned, unlike for the
        // slot itself.
        QTest::newRow("more chip") << app << std::optional(WindowChip(WindowChip::More{4})) << true << noPick << true
                                   << int(S::openSlot) << false << false << true;
        // The chip's own app is opened, not the slot's. It is not running here, which is no
        // obstacle, in contrast to the window row above.
        QTest::newRow("app chip") << app << std::optional(WindowChip(stopped)) << false << noPick << true
                                  << int(S::openChipApp) << false << false << false;
        QTest::newRow("file chip") << app << std::optional(WindowChip(WindowChip::File{QUrl(QStringLiteral("file:///f"))}))
                                   << false << noPick << true << int(S::openURL) << false << false << false;
        QTest::newRow("reveal chip") << app << std::optional(WindowChip(WindowChip::Reveal{QUrl(QStringLiteral("file:///d"))}))
                                     << false << noPick << true << int(S::openURL) << false << false << false;
        QTest::newRow("action chip") << app << std::optional(WindowChip(WindowChip::Action{QStringLiteral("a"), {}, {}}))
                                     << false << noPick << true << int(S::nothing) << false << false << false;
        QTest::newRow("desktop chip") << app << std::optional(WindowChip(Desktops::Tile{})) << false << noPick << true
                                      << int(S::goToDesktop) << false << false << false;
        // The chip decides this step, not the access flag, which is true in this row.
        QTest::newRow("access chip") << app << std::optional(WindowChip(WindowChip::AllowAccess{})) << false << noPick
                                     << true << int(S::requestAccess) << false << false << false;
    }
    void commitPlan()
    {
        QFETCH(RingApp, slot);
        QFETCH(std::optional<WindowChip>, chip);
        QFETCH(bool, shift);
        QFETCH(std::optional<CurrentAppPick>, pick);
        QFETCH(bool, trusted);
        QFETCH(int, step);
        QFETCH(bool, shiftMove);
        QFETCH(bool, minimizeIfFocused);
        QFETCH(bool, follow);
        // The plan gets a pointer to the chip's kind, and null means that the slot itself was
        // picked. The pointer refers to the local chip, which outlives the call.
        const CommitPlan plan = planCommit(slot, chip ? &chip->kind : nullptr, shift, pick, trusted, true);
        QCOMPARE(int(plan.step), step);
        QCOMPARE(plan.shiftMove, shiftMove);
        QCOMPARE(plan.minimizeIfFocused, minimizeIfFocused);
        QCOMPARE(plan.follow, follow);
    }
};

// The class has Q_OBJECT and is defined in a .cpp, so its generated code has to be included below,
// after the class is complete. Without that include the meta-object is missing when linking.
ONDREL_TEST(DecisionsTest)
#include "tst_decisions.moc"
