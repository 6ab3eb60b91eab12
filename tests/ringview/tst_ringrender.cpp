/*
 * Renders a ring state into a canvas that records its calls and checks what was drawn, where and
 * in what order, without comparing pixels. The Ring fixture owns the state together with a fake
 * look that logs each call made on it; a test changes the state, draws one frame and reads the log
 * back by operation name. Other tests skip drawing and call the pure steps directly, such as the
 * icon's place, the shifted slot, the scene or the centre texts. Positions are worked out by hand
 * for a ring around (500, 400), so the expected numbers depend on that centre.
 */
#include "ringview/canvas/recordingcanvas.h"
#include "ringview/canvas/textlayout.h"
#include "ringview/ringrender.h"

#include "chipfixtures.h"
#include "fakelook.h"
#include "testrunner.h"

#include <QTest>

#include <cmath>
#include <numbers>

namespace {
constexpr double pi = std::numbers::pi;
const geo::Point centre{500, 400};

// A state of n slots plus the look it draws with. The look is held twice, here as a mutable
// pointer for reading the log and in the state as a const one, and both must point at the same
// object or the log would stay empty.
struct Ring {
    RingViewState s;
    std::shared_ptr<FakeLook> look = std::make_shared<FakeLook>();
    Ring(int n)
    {
        s.layout = RingLayout(n);
        s.ringCenter = centre;
        s.bounds = {0, 0, 1000, 800};
        // The names must keep the form "app" plus index, because dragShift reads the index back
        // from the drawn text.
        for (int i = 0; i < n; ++i)
            s.apps.append(fixtures::ringApp(QStringLiteral("app%1").arg(i), qint32(100 + i)));
        s.look = LookRef(std::shared_ptr<const RingLook>(look));
    }
    void draw()
    {
        // Emptied first, so that a test that draws again sees only the latest frame.
        look->calls->clear();
        RecordingCanvas canvas;
        RingRender::render(canvas, s, true, 0);
    }
};

// The expected points come from cos, sin and products of fractions, so exact equality would fail
// on rounding.
bool near(geo::Point a, geo::Point b)
{
    return std::abs(a.x - b.x) < 1e-9 && std::abs(a.y - b.y) < 1e-9;
}
} // namespace

class RingRenderTest final : public QObject {
    Q_OBJECT

private slots:
    // The rows fit a = 1 − (1 − p)³ with p held to 0…1. Half open gives 1 − 0.125 = 0.875, then a
    // side of 52 × (0.6 + 0.4 × 0.875) = 52 × 0.95 and a distance of 88 × (0.55 + 0.45 × 0.875) =
    // 88 × 0.94375.
    void appearCurve_data()
    {
        QTest::addColumn<double>("progress");
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("side");   // icon side at scale 1 for icon 52
        QTest::addColumn<double>("distance");
        QTest::newRow("closed") << 0.0 << 0.0 << 52 * 0.6 << 88 * 0.55;
        QTest::newRow("below zero") << -0.5 << 0.0 << 52 * 0.6 << 88 * 0.55;
        QTest::newRow("half") << 0.5 << 0.875 << 52 * 0.95 << 88 * 0.94375;
        QTest::newRow("open") << 1.0 << 1.0 << 52.0 << 88.0;
        QTest::newRow("past open") << 1.7 << 1.0 << 52.0 << 88.0;
    }
    // iconPlace is given the a of the table rather than the result of appear, so the expected side
    // and distance rest on the table alone.
    void appearCurve()
    {
        QFETCH(double, progress);
        QFETCH(double, a);
        QFETCH(double, side);
        QFETCH(double, distance);
        QCOMPARE(RingRender::appear(progress), a);
        Ring r(8);
        const RingRender::IconPlace p = RingRender::iconPlace(r.s, 2, a);
        QVERIFY(std::abs(p.side - side) < 1e-9);
        QVERIFY(std::abs(p.center.distance(centre) - distance) < 1e-9);
    }

    void appearFadesTheRingButNotTheChips()
    {
        Ring r(8);
        r.s.progress = 0;
        RecordingCanvas canvas;
        RingRender::render(canvas, r.s, true, 0);
        const auto &calls = canvas.calls();
        // Guards the index below; QVERIFY leaves the test when it fails.
        QVERIFY(calls.size() > 2);
        QCOMPARE(calls[1].op, RecordingCanvas::Op::beginLayer);
        QCOMPARE(calls[1].alpha, 0.0);
        r.s.progress = 1;
        RecordingCanvas opaque;
        RingRender::render(opaque, r.s, true, 0);
        QVERIFY(!opaque.ops().contains(QStringLiteral("beginLayer")));
    }

    // Each list is indexed by the icon's original slot. Moving 2 to 5 closes the gap, so icons 3,
    // 4 and 5 step back to 2, 3 and 4; moving 5 to 2 pushes icons 2, 3 and 4 on to 3, 4 and 5.
    void dragShift_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QList<int>>("drawnAt"); // the slot each of the 8 icons is drawn at; −1: lifted
        QTest::newRow("2 to 5") << 2 << 5 << QList<int>{0, 1, -1, 2, 3, 4, 6, 7};
        QTest::newRow("5 to 2") << 5 << 2 << QList<int>{0, 1, 3, 4, 5, -1, 6, 7};
        QTest::newRow("in place") << 3 << 3 << QList<int>{0, 1, 2, -1, 4, 5, 6, 7};
    }
    // Compares each icon's drawn centre with the slot the table names for it. The log has no entry
    // for the lifted icon, so the third running mark belongs to app 3 when app 2 is lifted, and to
    // app 2 in the other rows.
    void dragShift()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QList<int>, drawnAt);
        Ring r(8);
        IconDrag d;
        d.from = from;
        d.to = to;
        d.point = {10, 10};
        r.s.iconDrag = d;
        r.draw();
        const auto icons = r.look->of("icon");
        // Eight slots less the lifted one.
        QCOMPARE(int(icons.size()), 7);
        for (const auto &icon : icons) {
            const int i = icon.text.mid(3).toInt();
            const int v = drawnAt[i];
            QVERIFY(v >= 0);
            // Slot 0 lies at angle π/2 and each further slot turns by −π/4, an eighth of the
            // circle. Slot 2 is therefore at angle 0, the point (588, 400).
            const geo::Point expected{centre.x + 88 * std::cos(pi / 2 - v * pi / 4), centre.y + 88 * std::sin(pi / 2 - v * pi / 4)};
            QVERIFY2(near(icon.rect.center(), expected), qPrintable(icon.text));
        }
        // Running marks follow the drawn slot.
        QCOMPARE(r.look->of("running")[2].slot, drawnAt[from < 3 ? 3 : 2]);
        // Dropping into a collection previews no reorder.
        d.into = 6;
        r.s.iconDrag = d;
        // With a plain reorder from 2 to 5 icon 4 would be at slot 3, and from 5 to 2 at slot 5;
        // with a target collection set it stays at 4.
        QCOMPARE(RingRender::shiftedSlot(4, r.s.iconDrag), 4);
    }

    void badges_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<WindowLayout>("layout");
        QTest::addColumn<QString>("text"); // empty: no badge
        QTest::newRow("one window") << 1 << WindowLayout::arc << "";
        QTest::newRow("two") << 2 << WindowLayout::arc << "2";
        QTest::newRow("nine") << 9 << WindowLayout::column << "9";
        QTest::newRow("ten") << 10 << WindowLayout::arc << "9+";
        QTest::newRow("setting off") << 5 << WindowLayout::off << "";
    }
    // Draws one selected icon with the given window count and checks that the badge follows the
    // icon's enlarged frame, not its resting one.
    void badges()
    {
        QFETCH(int, count);
        QFETCH(WindowLayout, layout);
        QFETCH(QString, text);
        Ring r(8);
        r.s.windowLayout = layout;
        r.s.windowCounts = {0, count}; // slot 1 only; a short list is fine
        r.s.selectedApp = 1;           // selected: scale 1.25, z = 65
        r.draw();
        const auto badges = r.look->of("badge");
        if (text.isEmpty()) {
            QCOMPARE(int(badges.size()), 0);
            return;
        }
        QCOMPARE(int(badges.size()), 1);
        QCOMPARE(badges[0].text, text);
        const geo::Rect icon = r.look->of("icon")[1].rect;
        // 52 × 1.25 = 65, so the badge's point sits 0.12 × 65 = 7.8 inside the icon's maximum
        // corner on both axes.
        QCOMPARE(icon.width(), 65.0);
        QVERIFY(near(badges[0].point, {icon.maxX() - 0.12 * 65, icon.maxY() - 0.12 * 65}));
    }

    // The last slot is given a window count of 5 on purpose: an overflow slot gets neither icon,
    // running mark nor badge, even when a count is recorded for it.
    void overflowSlotDrawsOnlyMore()
    {
        Ring r(3);
        r.s.apps[2] = fixtures::moreSlot(7);
        r.s.windowCounts = {0, 0, 5};
        r.draw();
        QCOMPARE(int(r.look->of("more").size()), 1);
        QCOMPARE(r.look->of("more")[0].text, QStringLiteral("7"));
        QCOMPARE(int(r.look->of("icon").size()), 2);
        QCOMPARE(int(r.look->of("badge").size()), 0);
        // The calling order of one frame.
        QStringList order;
        for (const auto &c : *r.look->calls)
            order.append(c.op);
        // Each app's running mark follows its own icon directly, slots come in index order, and
        // the overlay and centre are called after all of them.
        QCOMPARE(order, (QStringList{"body", "icon", "running", "icon", "running", "more", "overlay", "center"}));
    }

    // The selected chip's title goes to one of two fields. Without search text it is the window
    // title beside the selected app; with search text it becomes the picked name, and both the app
    // selection and the window title are empty.
    void sceneWhileSearchingChips()
    {
        Ring r(4);
        r.s.chips = {fixtures::window(QStringLiteral("Inbox")), fixtures::access()};
        r.s.selectedApp = 1;
        r.s.selectedChip = 0;
        RingScene sc = RingRender::scene(r.s);
        QCOMPARE(sc.selectedApp, std::optional<int>(1));
        QCOMPARE(sc.windowTitle, std::optional<QString>(QStringLiteral("Inbox")));
        QVERIFY(!sc.pickedName);
        r.s.searchText = QStringLiteral("in");
        sc = RingRender::scene(r.s);
        QVERIFY(!sc.selectedApp);
        QCOMPARE(sc.pickedName, std::optional<QString>(QStringLiteral("Inbox")));
        QVERIFY(!sc.windowTitle);
        // No icon is drawn selected while searching through chips.
        r.draw();
        for (const auto &icon : r.look->of("icon"))
            QVERIFY(!icon.flag);
        // The Accessibility chip and out-of-range selections give no title.
        r.s.selectedChip = 1;
        QVERIFY(!RingRender::selectedChipTitle(r.s));
        r.s.selectedChip = 5;
        QVERIFY(!RingRender::selectedChipTitle(r.s));
        // With the search text gone, it can no longer be the cause of the missing app selection
        // checked below; index 9 lies outside the four apps.
        r.s.searchText.reset();
        r.s.selectedApp = 9;
        QVERIFY(!RingRender::scene(r.s).selectedApp);
    }

    // Entries come in drawing order with the notice first, so the tests look for the naming or
    // search text at index 1 while a notice is set and at index 0 after it is reset.
    void centreTexts()
    {
        Ring r(8); // hole radius 52
        const double h = 52;
        r.s.notice = QStringLiteral("Now using your own list");
        // An optional that holds an empty string means naming has begun with nothing typed, which
        // brings up the prompt; an optional without a value means no naming at all.
        r.s.namingText = QString();
        QList<RingRender::CentreText> t = RingRender::centreTexts(r.s);
        QCOMPARE(t.size(), 2);
        // 400 − 0.62 × 52 − 11 = 356.76. The 11 is half the pill's height of 22, so the pill is
        // centred 32.24 from the ring's centre.
        QCOMPARE(t[0].pill.minY(), centre.y - 0.62 * h - 11);
        QCOMPARE(t[0].pill.height(), 22.0);
        QVERIFY(t[0].pill.width() <= 2 * h);
        QCOMPARE(t[1].text, QStringLiteral("Name the collection, then press Return"));
        QCOMPARE(t[1].color.alphaF(), 0.6f);
        QCOMPARE(t[1].pill.minY(), centre.y + 0.42 * h);
        r.s.notice.reset();
        r.s.namingText = QStringLiteral("Work");
        t = RingRender::centreTexts(r.s);
        // A thin space and a bar stand after the typed text as a caret.
        QCOMPARE(t[0].text, QStringLiteral("Work") + QChar(0x2009) + QStringLiteral("|"));
        QCOMPARE(t[0].color.alphaF(), 0.95f);
        // Search: found text left-aligned after the symbol; not found in the sentence at 0.6.
        r.s.namingText.reset();
        r.s.searchText = QStringLiteral("sa");
        t = RingRender::centreTexts(r.s);
        QVERIFY(t[0].searchSymbol);
        QCOMPARE(t[0].textRect.minX(), t[0].pill.minX() + 31);
        // 31 are kept before the text for the symbol and 12 after it, 43 in all.
        QCOMPARE(t[0].textRect.width(), t[0].pill.width() - 43);
        r.s.searchFound = false;
        t = RingRender::centreTexts(r.s);
        QCOMPARE(t[0].text, QStringLiteral("No app named “sa”"));
        QCOMPARE(t[0].color.alphaF(), 0.6f);
        // Wider than the hole: the sentence shows whole over the dimmed icons, up to the ring's width.
        const double sentence = TextLayout::width(t[0].text, TextLayout::systemFont(12, QFont::DemiBold));
        // With the same 43 taken off for the insets, 47 leaves the text 4 more than its measured
        // width, so it isn't cut short by rounding.
        QCOMPARE(t[0].pill.width(), sentence + 47);
        QVERIFY(t[0].textRect.width() >= sentence);
        r.s.searchText = QStringLiteral("a query far too long for any ring to show it whole in its centre");
        t = RingRender::centreTexts(r.s);
        QCOMPARE(t[0].pill.width(), 2 * r.s.layout.outerRadius());
    }

    void dimmedSlotsShareOneLayer()
    {
        Ring r(3);
        r.s.dimmedApps = {1};
        RecordingCanvas canvas;
        RingRender::render(canvas, r.s, true, 0);
        int layers = 0;
        for (const auto &c : canvas.calls())
            if (c.op == RecordingCanvas::Op::beginLayer) {
                // A fully opened ring needs no fade layer, so a layer found here is the one for
                // dimming.
                ++layers;
                QCOMPARE(c.alpha, 0.22);
            }
        QCOMPARE(layers, 1);
    }
};

// The moc include after this is needed because the class with Q_OBJECT is declared in a .cpp file.
ONDREL_TEST(RingRenderTest)
#include "tst_ringrender.moc"
