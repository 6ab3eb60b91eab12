/*
 * Checks the looks by what they ask a canvas to draw: a look draws into a RecordingCanvas, and the
 * tests read back the calls with their order, paths, colours, widths and glows. Scenes come from
 * LookFixture, and the slot count passed to it sets the geometry that the expected numbers depend
 * on. Small helpers pick out calls of one kind and turn a path back into a circle. A canvas keeps
 * adding to its list, so a test that draws twice clears it or takes a new one. Y runs up, so a
 * negative offset points down.
 */
#include "lookfixture.h"

#include "ringview/canvas/draw.h"
#include "ringview/canvas/recordingcanvas.h"
#include "ringview/looks/auralook.h"
#include "ringview/looks/glasslook.h"
#include "ringview/looks/liquidglasslook.h"
#include "ringview/looks/lookfactory.h"
#include "ringview/looks/orbitlook.h"
#include "ringview/looks/outlinelook.h"
#include "ringview/looks/vesklook.h"

#include "temphome.h"
#include "testrunner.h"

#include <QGuiApplication>
#include <QPalette>
#include <QTest>

#include <cmath>
#include <numbers>

namespace {
constexpr double pi = std::numbers::pi;
using Call = RecordingCanvas::Call;
using Op = RecordingCanvas::Op;

bool near(double a, double b, double tolerance = 1e-3)
{
    return std::abs(a - b) <= tolerance;
}

// One step of an 8-bit channel is 1/255, about 0.0039, so the limit of 0.004 lets a colour rounded
// to 8 bits match the same colour given as fractions. Alpha is compared too.
bool sameColor(const QColor &a, const QColor &b)
{
    return near(a.redF(), b.redF(), 0.004) && near(a.greenF(), b.greenF(), 0.004) && near(a.blueF(), b.blueF(), 0.004)
        && near(a.alphaF(), b.alphaF(), 0.004);
}

// Returns copies in drawing order, so an index counts calls of this kind alone and the result
// stays usable after the canvas is cleared.
std::vector<Call> of(const RecordingCanvas &canvas, Op op)
{
    std::vector<Call> out;
    for (const Call &c : canvas.calls())
        if (c.op == op)
            out.push_back(c);
    return out;
}

// The circle a path was built as: its centre and radius.
std::pair<geo::Point, double> circleOf(const QPainterPath &path)
{
    // Half the box's width is the radius for a full circle: a box 251 wide gives 125.5. For an
    // open arc the number would mean nothing.
    const QRectF b = path.boundingRect();
    return {{b.center().x(), b.center().y()}, b.width() / 2};
}

QString describe(const QColor &c)
{
    return QStringLiteral("(%1, %2, %3, %4)").arg(c.redF()).arg(c.greenF()).arg(c.blueF()).arg(c.alphaF());
}

// A macro and not a function, because a failing QVERIFY2 returns from the function it stands in.
// Here that is the test itself, and the failure is reported at the caller's line. The arguments
// appear twice in it, so they must not have side effects.
#define VERIFY_COLOR(actual, expected)                                                                          \
    QVERIFY2(sameColor(actual, expected), qPrintable(describe(actual) + " != " + describe(expected)))

} // namespace

class LooksTest final : public QObject {
    Q_OBJECT

private slots:
    // Fixes the order in which a scene finds its name: the picked name first, then the selected
    // app's, else none. The fixture numbers its apps from 1, so index 2 is App 3.
    void sceneRules()
    {
        RingScene s = LookFixture::scene(8, true);
        QVERIFY(!s.selectedName());
        s.selectedApp = 2;
        QCOMPARE(*s.selectedName(), QStringLiteral("App 3"));
        s.pickedName = QStringLiteral("Picked");
        QCOMPARE(*s.selectedName(), QStringLiteral("Picked"));
        s.pickedName.reset();
        s.selectedApp = 8; // out of range
        QVERIFY(!s.selectedName());
        const geo::Point top = s.iconCenter(0);
        QVERIFY(near(top.x, s.center.x) && near(top.y, s.center.y + s.layout.radius));
    }

    // The material column holds -1 for a backdrop without one. The test asks for a veil in every
    // row, yet the expected kind depends on the look: Glass answers with a band and Outline with
    // none.
    void properties_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("backdrop");
        QTest::addColumn<int>("material");
        QTest::addColumn<double>("normal");
        QTest::addColumn<double>("selected");
        QTest::addColumn<QColor>("running");
        const auto white = [](double w, double a) { return Draw::white(w, a); };
        using K = LookBackdrop::Kind;
        const int popover = int(BackdropMaterial::popover);
        QTest::newRow("vesk") << int(RingStyle::vesk) << true << int(K::veil) << popover << 1.0 << 1.18 << white(1, 0.6);
        QTest::newRow("aura") << int(RingStyle::aura) << true << int(K::veil) << popover << 0.9 << 1.22
                              << Draw::withAlpha(AuraLook::light(), 0.6);
        QTest::newRow("glass dark") << int(RingStyle::glass) << true << int(K::band) << popover << 0.9 << 1.2
                                    << white(1, 0.75);
        QTest::newRow("glass light") << int(RingStyle::glass) << false << int(K::band) << popover << 0.9 << 1.2
                                     << white(0.15, 0.75);
        QTest::newRow("orbit dark") << int(RingStyle::orbit) << true << int(K::veil) << popover << 0.86 << 1.2
                                    << white(0.9, 0.9);
        QTest::newRow("orbit light") << int(RingStyle::orbit) << false << int(K::veil) << popover << 0.86 << 1.2
                                     << white(0.25, 0.85);
        QTest::newRow("outline dark") << int(RingStyle::outline) << true << int(K::none) << -1 << 0.86 << 1.05
                                      << white(1, 0.6);
        QTest::newRow("outline light") << int(RingStyle::outline) << false << int(K::none) << -1 << 0.86 << 1.05
                                       << white(0, 0.6);
        // Shares its icon scales and running colour with light Glass; the kind of backdrop and the
        // lack of a material set it apart.
        QTest::newRow("liquid glass") << int(RingStyle::liquidGlass) << false << int(K::liquidGlass) << -1 << 0.9
                                      << 1.2 << white(0.15, 0.75);
    }
    void properties()
    {
        QFETCH(int, style);
        QFETCH(bool, dark);
        QFETCH(int, backdrop);
        QFETCH(int, material);
        QFETCH(double, normal);
        QFETCH(double, selected);
        QFETCH(QColor, running);
        const auto look = makeLook(RingStyle(style), RingBackground::veil, dark);
        QCOMPARE(int(look->backdrop().kind), backdrop);
        QCOMPARE(look->backdrop().material ? int(*look->backdrop().material) : -1, material);
        QCOMPARE(look->iconScale().normal, normal);
        QCOMPARE(look->iconScale().selected, selected);
        VERIFY_COLOR(look->runningColor(), running);
        // No look draws anything over its icons.
        RecordingCanvas canvas;
        // The scene has slot 3 selected, so a look that marked its selection on top of the icons
        // would be caught as well.
        look->drawOverlay(canvas, LookFixture::scene(12, dark, 3));
        QVERIFY(canvas.calls().empty());
    }

    // The background given to the constructor decides the kind of backdrop, and the material goes
    // with it: Vesk's disc uses hudWindow, Aura's veil uses popover.
    void veskAndAuraBackdrops()
    {
        QCOMPARE(VeskLook(RingBackground::disc).backdrop(), LookBackdrop::disc(BackdropMaterial::hudWindow));
        QCOMPARE(AuraLook(RingBackground::veil).backdrop(), LookBackdrop::veil(BackdropMaterial::popover));
        QCOMPARE(AuraLook(RingBackground::none).backdrop(), LookBackdrop::none());
        QCOMPARE(int(BackdropMaterial::hudWindow), 13);
        const ColumnColors vesk = VeskLook().column(), aura = AuraLook().column();
        VERIFY_COLOR(vesk.fill, Draw::white(0.13, 0.94));
        VERIFY_COLOR(vesk.selectedFill, VeskLook::green());
        VERIFY_COLOR(aura.selectedFill, AuraLook::gold());
        // Draw::white takes brightness and then alpha, so this is opaque, nearly black text, to be
        // read on the gold fill.
        VERIFY_COLOR(aura.selectedText, Draw::white(0.06, 1));
        VERIFY_COLOR(aura.stroke, Draw::white(1, 0.12));
        VERIFY_COLOR(OrbitLook(false).column().selectedText, Draw::rgb(5, 32, 44));
        VERIFY_COLOR(OutlineLook(true).column().fill, Draw::rgb(28, 28, 30));
        VERIFY_COLOR(GlassLook(false).column().text, Draw::white(0.08, 1));
    }

    // With nothing selected the body is one stroked circle and one filled one. Selecting a slot
    // appends an arc, which is why the second half reads it at index 2 after clearing the canvas.
    void veskBody()
    {
        RecordingCanvas canvas;
        RingScene scene = LookFixture::scene(8, true);
        VeskLook().drawBody(canvas, scene);
        QCOMPARE(canvas.ops(), (QStringList{"stroke", "fill"}));
        QCOMPARE(circleOf(canvas.calls()[0].path).second, 125.5);
        QCOMPARE(canvas.calls()[0].width, 1.5);
        QCOMPARE(circleOf(canvas.calls()[1].path).second, 52.0);

        canvas.clear();
        scene.selectedApp = 2;
        VeskLook().drawBody(canvas, scene);
        QCOMPARE(canvas.calls().size(), size_t(3));
        const Call arc = canvas.calls()[2];
        QCOMPARE(arc.width, 4.0);
        VERIFY_COLOR(arc.color, VeskLook::green());
        // Centred on slot 2 (pointing right), 0.55 of a step wide, 3 points inside the outer edge.
        const QPointF mid = arc.path.pointAtPercent(0.5);
        // Slots of an eight-slot ring are pi/4 apart, counted from the top, so slot 2 lies at pi/2
        // - 2 * pi/4 = 0. The outer edge is at 126, and 126 - 3 = 123.
        QVERIFY(near(mid.x(), scene.center.x + 123, 0.05) && near(mid.y(), scene.center.y, 0.05));
        const QPointF start = arc.path.pointAtPercent(0);
        // The path starts at its lower end, half the arc's width before angle 0: 0.785 * 0.55 / 2
        // = 0.216 radians below the horizontal.
        QVERIFY(near(std::atan2(start.y() - scene.center.y, start.x() - scene.center.x), -(pi / 4) * 0.55 * 0.5));
    }

    // The selection is a brighter stretch of ring made of 28 short strokes, each under its own
    // glow. One weight per segment sets its width, its alpha and its glow's alpha. Two strokes and
    // one glow of the plain ring come first in the lists, hence the offsets 2 + i and 1 + i below.
    void auraSelectionGlow()
    {
        RecordingCanvas canvas;
        RingScene scene = LookFixture::scene(12, true, 0);
        AuraLook().drawBody(canvas, scene);
        const auto glows = of(canvas, Op::beginGlow);
        QCOMPARE(glows.size(), size_t(29)); // the ring's own glow and 28 segments
        QCOMPARE(glows[0].blur, 12.0);
        // Segment i has weight exp(−t²), brightest and thickest in the middle.
        const auto strokes = of(canvas, Op::stroke);
        QCOMPARE(strokes.size(), size_t(30));
        QCOMPARE(strokes[0].width, 7.0);
        QCOMPARE(strokes[1].width, 2.2);
        double widest = 0;
        for (int i = 0; i < 28; ++i) {
            // Here s is where segment i starts, from -1.1 upwards, and adding 1.1/28, half a
            // segment, moves to its middle. For i = 0 that gives t = -2.14 and w = 0.01; for i =
            // 13 it gives t = -0.08, w = 0.99 and a width of 5.68.
            const double s = i * 2.2 / 28 - 1.1, t = (s + 1.1 / 28) / 0.495, w = std::exp(-t * t);
            const Call &seg = strokes[2 + i];
            QVERIFY(near(seg.width, w * 3.5 + 2.2));
            QVERIFY(near(seg.color.alphaF(), w, 0.005));
            QVERIFY(near(glows[1 + i].color.alphaF(), w, 0.005));
            QCOMPARE(glows[1 + i].blur, 18.0);
            QVERIFY(seg.glow && seg.glow->blur == 18);
            widest = std::max(widest, seg.width);
        }
        // An even number of segments has no single middle one: 13 and 14 lie equally far from it
        // and share the largest weight, so rounding decides which comes out widest.
        QVERIFY(near(strokes[2 + 13].width, widest) || near(strokes[2 + 14].width, widest));
        QVERIFY(strokes[2].width < 2.6); // the ends fade to the base width
        const auto spot = of(canvas, Op::radial);
        QCOMPARE(spot.size(), size_t(1));
        QVERIFY(near(spot[0].center.x, scene.iconCenter(0).x) && near(spot[0].center.y, scene.iconCenter(0).y));
        QCOMPARE(spot[0].r1, scene.layout.iconSize * 1.05);
        QVERIFY(near(spot[0].colors[0].alphaF(), 0.55, 0.005));

        // No selection: band and glowing ring only.
        canvas.clear();
        // What depends on the selection must vanish completely, the spot at the icon included.
        scene.selectedApp.reset();
        AuraLook().drawBody(canvas, scene);
        QCOMPARE(canvas.ops(), (QStringList{"stroke", "glow", "stroke", "endGlow"}));
    }

    // The items column is true for a fan of icon chips and false for cards. An empty list of
    // operations means that the look must leave the canvas untouched.
    void arcTracks_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("items");
        QTest::addColumn<QStringList>("ops");
        const QStringList none;
        QTest::newRow("vesk items") << int(RingStyle::vesk) << true << QStringList{"stroke"};
        QTest::newRow("vesk cards") << int(RingStyle::vesk) << false << none;
        QTest::newRow("glass items") << int(RingStyle::glass) << true << QStringList{"fill", "stroke"};
        QTest::newRow("glass cards") << int(RingStyle::glass) << false << none;
        QTest::newRow("outline items") << int(RingStyle::outline) << true << QStringList{"fill", "stroke"};
        QTest::newRow("outline cards") << int(RingStyle::outline) << false << QStringList{"stroke"};
        QTest::newRow("orbit cards") << int(RingStyle::orbit) << false << QStringList{"stroke", "stroke"};
        QTest::newRow("liquid, no collector") << int(RingStyle::liquidGlass) << false << none;
    }
    void arcTracks()
    {
        QFETCH(int, style);
        QFETCH(bool, items);
        QFETCH(QStringList, ops);
        RecordingCanvas canvas;
        makeLook(RingStyle(style), RingBackground::disc, true)
            ->drawArcTrack(canvas, 0.2, 0.8, items, LookFixture::scene(12, true, 3));
        QCOMPARE(canvas.ops(), ops);
    }

    void trackShapes()
    {
        const RingScene scene = LookFixture::scene(12, true, 3);
        // Vesk: a 56-point band along the arc.
        RecordingCanvas vesk;
        VeskLook().drawArcTrack(vesk, 0.2, 0.8, true, scene);
        QCOMPARE(vesk.calls()[0].width, 56.0);
        VERIFY_COLOR(vesk.calls()[0].color, Draw::white(0.1, 0.88));
        // Outline without items: a 1-point arc widened by 0.1 radians at each end.
        RecordingCanvas outline;
        OutlineLook(true).drawArcTrack(outline, 0.2, 0.8, false, scene);
        const QPointF start = outline.calls()[0].path.pointAtPercent(0);
        QVERIFY(near(std::atan2(start.y() - scene.center.y, start.x() - scene.center.x), 0.1));
        // Glass with items: the band is the arc's outline at width 56, filled and edged.
        RecordingCanvas glass;
        GlassLook(false).drawArcTrack(glass, 0.2, 0.8, true, scene);
        const QRectF band = glass.calls()[0].path.boundingRect();
        QVERIFY(band.width() > 56 && band.height() > 56);
        // Probes the middle of the arc, (0.2 + 0.8) / 2 = 0.5 radians, 25 points outside its
        // radius. A band 56 wide reaches 28 points to either side, so the point must be inside;
        // the bare line of the arc would not contain it.
        QVERIFY(glass.calls()[0].path.contains(QPointF(scene.center.x + scene.arcRadius * std::cos(0.5) + 25,
                                                       scene.center.y + scene.arcRadius * std::sin(0.5))));
        // Orbit: the whole dashed circle, then the dashed arc.
        RecordingCanvas orbit;
        OrbitLook(true).drawArcTrack(orbit, 0.2, 0.8, true, scene);
        QCOMPARE(orbit.calls()[0].dash, (QList<double>{2, 6}));
        QCOMPARE(circleOf(orbit.calls()[0].path).second, scene.arcRadius);
    }

    // The track is cut into 32 strokes so that alpha can change along it. The first and last must
    // be fully clear, and index 16, just past the middle, must have reached 0.45.
    void auraTrackFades()
    {
        RecordingCanvas canvas;
        AuraLook().drawArcTrack(canvas, 1.0, 2.0, false, LookFixture::scene(12, true, 3));
        const auto strokes = of(canvas, Op::stroke);
        QCOMPARE(strokes.size(), size_t(32));
        QCOMPARE(strokes.front().color.alpha(), 0);
        QCOMPARE(strokes.back().color.alpha(), 0);
        QVERIFY(near(strokes[16].color.alphaF(), 0.45, 0.005));
        QCOMPARE(strokes[16].width, 1.6);
        // Each segment glows at twice its own alpha × 0.5 / 0.45.
        QVERIFY(near(strokes[16].glow->color.alphaF(), 0.5, 0.005));
        QCOMPARE(strokes[16].glow->blur, 8.0);
    }

    void glassHighlights_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<double>("fill");
        QTest::addColumn<double>("outer");
        QTest::addColumn<double>("inner");
        QTest::newRow("light") << false << 0.42 << 0.9 << 0.75;
        QTest::newRow("dark") << true << 0.1 << 0.3 << 0.16;
    }
    void glassHighlights()
    {
        QFETCH(bool, dark);
        QFETCH(double, fill);
        QFETCH(double, outer);
        QFETCH(double, inner);
        RecordingCanvas canvas;
        RingScene scene = LookFixture::scene(12, dark, 3);
        GlassLook(dark).drawBody(canvas, scene);
        // Annulus, 24 + 24 highlight segments, the thin edge; the body shows no selection.
        QCOMPARE(canvas.calls().size(), size_t(50));
        QCOMPARE(canvas.calls()[0].op, Op::fill);
        QVERIFY(near(canvas.calls()[0].color.alphaF(), fill, 0.005));
        // The fill must leave the hole open; a full disc would contain the centre.
        QVERIFY(!canvas.calls()[0].path.contains(QPointF(scene.center.x, scene.center.y)));
        // The segments are translucent and meet end to end, so caps that stick out would overlap
        // and show as brighter beads.
        for (int i = 1; i < 49; ++i)
            QCOMPARE(canvas.calls()[i].cap, Qt::FlatCap);
        const auto peak = [&](int first) {
            double best = 0;
            for (int i = first; i < first + 24; ++i)
                best = std::max(best, double(canvas.calls()[i].color.alphaF()));
            return best;
        };
        // The swell peaks at sin(11.5π/24) of the highlight's alpha.
        QVERIFY(near(peak(1), outer * std::sin(11.5 * pi / 24), 0.005));
        QVERIFY(near(peak(25), inner * std::sin(11.5 * pi / 24), 0.005));
        QVERIFY(near(canvas.calls()[1].color.alphaF(), outer * std::sin(0.5 * pi / 24), 0.005));
    }

    void glassSelectedIcon()
    {
        RecordingCanvas canvas;
        const RingScene scene = LookFixture::scene(12, false, 3);
        const geo::Rect square = geo::Rect::centered(scene.iconCenter(3), {55.2, 55.2});
        GlassLook(false).drawIcon(canvas, scene.apps[3], square, true, scene);
        // Accent glow under the tinted disc, then the frosted disc, the icon, the glint and the rim.
        QCOMPARE(canvas.ops(), (QStringList{"glow", "fill", "endGlow", "fill", "icon", "stroke", "stroke"}));
        VERIFY_COLOR(canvas.calls()[0].color, Draw::withAlpha(GlassLook::system(), 0.7));
        QCOMPARE(canvas.calls()[0].blur, 16.0);
        QCOMPARE(circleOf(canvas.calls()[1].path).second, scene.layout.iconSize * 0.78);
        VERIFY_COLOR(canvas.calls()[3].color, Draw::white(1, 0.5));
        const QPainterPath glint = canvas.calls()[5].path;
        const QPointF a = glint.pointAtPercent(0), b = glint.pointAtPercent(1);
        const geo::Point c = square.center();
        // From 99 to 171 degrees, which is the upper left of the icon.
        QVERIFY(near(std::atan2(a.y() - c.y, a.x() - c.x), 0.55 * pi));
        QVERIFY(near(std::atan2(b.y() - c.y, b.x() - c.x), 0.95 * pi));

        // Unselected: the icon alone under a small dark shadow.
        canvas.clear();
        GlassLook(false).drawIcon(canvas, scene.apps[2], square, false, scene);
        QCOMPARE(canvas.ops(), (QStringList{"glow", "icon", "endGlow"}));
        QCOMPARE(canvas.calls()[0].offset, geo::Size(0, -1));
    }

    // The accent must be looked up at each use and not kept from construction: the second colour
    // is set when both looks already exist, and they have to follow it.
    void glassAccentFollowsThePalette()
    {
        // The palette belongs to the whole application, so it is kept here and put back at the end
        // for tests that run later in the same process.
        const QPalette saved = QGuiApplication::palette();
        QPalette palette = saved;
        palette.setColor(QPalette::Highlight, QColor(200, 30, 40));
        QGuiApplication::setPalette(palette);
        const GlassLook glass(true);
        const OutlineLook outline(true);
        QCOMPARE(glass.accent(), QColor(200, 30, 40));
        palette.setColor(QPalette::Highlight, QColor(20, 160, 60));
        QGuiApplication::setPalette(palette);
        QCOMPARE(glass.accent(), QColor(20, 160, 60));
        QCOMPARE(outline.accent(), QColor(20, 160, 60));
        QCOMPARE(glass.column().selectedFill, QColor(20, 160, 60));
        QGuiApplication::setPalette(saved);
    }

    void orbitSky_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("dark") << true;
        QTest::newRow("light") << false;
    }
    void orbitSky()
    {
        QFETCH(bool, dark);
        RecordingCanvas canvas;
        const RingScene scene = LookFixture::scene(12, dark);
        OrbitLook(dark).drawBody(canvas, scene);
        const auto radial = of(canvas, Op::radial);
        const auto fills = of(canvas, Op::fill);
        const auto strokes = of(canvas, Op::stroke);
        // Of the 72 fills in the dark 70 are stars. A light scene has no sky, so the sun's discs
        // are its only fills.
        QCOMPARE(fills.size(), size_t(dark ? 72 : 2)); // stars and the sun's two discs
        QCOMPARE(radial.size(), size_t(dark ? 1 : 0));
        const double g = dark ? 1 : 0.1;
        VERIFY_COLOR(strokes[0].color, Draw::white(g, 0.18));
        QCOMPARE(strokes[0].dash, (QList<double>{1, 5}));
        VERIFY_COLOR(strokes[1].color, Draw::white(g, 0.35));
        // The rest is about the sky. In a light scene the radial list is empty and there are just
        // two fills, so the indexes below would be out of range.
        if (!dark)
            return;
        QCOMPARE(radial[0].r1, scene.layout.outerRadius() + 30);
        QCOMPARE(radial[0].locations, (QList<double>{0, 0.75, 1}));
        // Star 0 sits on the centre and is a large one; star 1 lies 53 % of the way out at 2.39 radians.
        const auto [c0, r0] = circleOf(fills[0].path);
        QVERIFY(near(c0.x, scene.center.x) && near(c0.y, scene.center.y));
        QCOMPARE(r0, 1.1);
        const auto [c1, r1] = circleOf(fills[1].path);
        const geo::Point p1 = Draw::at(scene.center, 2.39, (scene.layout.outerRadius() + 10) * 0.53);
        QVERIFY(near(c1.x, p1.x) && near(c1.y, p1.y));
        QCOMPARE(r1, 0.6);
        QCOMPARE(circleOf(fills[7].path).second, 1.1);
        VERIFY_COLOR(fills[5].color, Draw::white(1, 0.5));
    }

    // The dy column moves the label from the ring's centre. A name alone sits 26 points low in
    // Aura and Orbit; a window title brings the label up to the centre or, in Orbit, to 6 points
    // below it.
    void labelPlacement_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("titled");
        QTest::addColumn<double>("dy");
        QTest::addColumn<double>("widthFactor");
        QTest::addColumn<double>("extra");
        QTest::newRow("aura, name") << int(RingStyle::aura) << false << -26.0 << 1.7 << 0.0;
        QTest::newRow("aura, title") << int(RingStyle::aura) << true << 0.0 << 1.9 << 0.0;
        QTest::newRow("orbit, name") << int(RingStyle::orbit) << false << -26.0 << 1.7 << 0.0;
        QTest::newRow("orbit, title") << int(RingStyle::orbit) << true << -6.0 << 1.85 << 0.0;
        QTest::newRow("glass, title") << int(RingStyle::glass) << true << 0.0 << 1.85 << 0.0;
        QTest::newRow("vesk, title") << int(RingStyle::vesk) << true << 0.0 << 1.7 << 20.0;
    }
    void labelPlacement()
    {
        QFETCH(int, style);
        QFETCH(bool, titled);
        QFETCH(double, dy);
        QFETCH(double, widthFactor);
        QFETCH(double, extra);
        RingScene scene = LookFixture::scene(12, true, 3);
        scene.pickedName = QStringLiteral("A name long enough to need the whole width of the label, and more");
        if (titled)
            scene.windowTitle = QStringLiteral("A title");
        RecordingCanvas canvas;
        // The veil matters here: over a disc Vesk draws no pill, as veskLabelBacking() shows, and
        // the list of fills read below would be empty.
        makeLook(RingStyle(style), RingBackground::veil, true)->drawCenter(canvas, scene);
        // The label's box: its backing (a filled pill) shares the label's centre and width.
        const auto texts = of(canvas, Op::text);
        QVERIFY(!texts.empty());
        const auto fills = of(canvas, Op::fill);
        const Call pill = fills.back();
        const QRectF box = pill.path.boundingRect();
        QVERIFY(near(box.center().y(), scene.center.y + dy));
        // The look's measure; a one-line pill as much wider as the icons beside it leave room for.
        const double measure = scene.layout.holeRadius() * widthFactor + extra;
        // With a hole of radius 100, a titled Aura label is 100 * 1.9 = 190 wide and a titled Vesk
        // one 100 * 1.7 + 20 = 190. A single line may grow past its measure, up to the clear width
        // of a strip 26 high at the label's own y.
        QVERIFY(near(box.width(), titled ? measure : std::max(measure, scene.clearWidth(scene.center.y + dy, 26))));
    }

    // Names that a small ring's hole cut short in the desktop's wide type: whole in every look, the pill
    // clear of the icons beside it.
    void namesFitSmallRings_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("slotCount");
        QTest::addColumn<QString>("name");
        for (const RingStyle style : {RingStyle::glass, RingStyle::vesk, RingStyle::aura, RingStyle::orbit, RingStyle::outline}) {
            const QString look = toRaw(style);
            QTest::addRow("%s, 5 slots, File Manager", qPrintable(look)) << int(style) << 5 << QStringLiteral("File Manager");
            QTest::addRow("%s, 4 slots, Image Viewer", qPrintable(look)) << int(style) << 4 << QStringLiteral("Image Viewer");
        }
    }
    void namesFitSmallRings()
    {
        QFETCH(int, style);
        QFETCH(int, slotCount);
        QFETCH(QString, name);
        RingScene scene = LookFixture::scene(slotCount, true, 1);
        scene.pickedName = name;
        RecordingCanvas canvas;
        makeLook(RingStyle(style), RingBackground::veil, true)->drawCenter(canvas, scene);
        const auto texts = of(canvas, Op::text);
        QCOMPARE(texts.size(), size_t(1));
        // An exact match rules out both a shortened name and a break into two lines.
        QCOMPARE(texts.front().lines, QStringList{name});
        // The text's box (the pill less 12 on each side), with the pill's round ends, clear of every icon
        // square beside it.
        const geo::Rect pill = texts.front().rect.insetBy(-12, 0);
        const double end = 13;
        for (int i = 0; i < slotCount; ++i) {
            const geo::Point c = scene.iconCenter(i);
            const double side = scene.layout.iconSize / 2;
            // An icon whose square crosses the vertical line through the centre is not beside the
            // pill, so the distance to a round end says nothing about it.
            if (std::abs(c.x - scene.center.x) <= side)
                continue; // straight above or below
            // Measures from the centre of the round end facing the icon to the nearest point of
            // the icon's square; overlap along an axis counts as 0. An icon with half side 26,
            // whose centre is 60 right of that point and 10 above it, gives dx = 34, dy = 0 and a
            // distance of 34.
            const double ex = c.x > scene.center.x ? pill.maxX() - end : pill.minX() + end;
            const double dx = std::max(std::abs(c.x - ex) - side, 0.0);
            const double dy = std::max(std::abs(c.y - pill.midY()) - side, 0.0);
            // The distance starts at the centre of the round end, so its radius of 13 comes off
            // first; what remains is a gap of at least 3.9 points.
            QVERIFY2(std::hypot(dx, dy) >= end + 3.9, qPrintable(QStringLiteral("slot %1").arg(i)));
        }
    }

    void veskLabelBacking()
    {
        RingScene scene = LookFixture::scene(12, true, 3);
        RecordingCanvas disc, veil;
        // Over a disc Vesk writes the bare text. Over a veil it first puts a pill with a glow
        // under it, so the text has to come last.
        VeskLook(RingBackground::disc).drawCenter(disc, scene);
        VeskLook(RingBackground::veil).drawCenter(veil, scene);
        QCOMPARE(disc.ops(), QStringList{"text"});
        QCOMPARE(veil.ops(), (QStringList{"glow", "fill", "endGlow", "text"}));
        VERIFY_COLOR(veil.calls()[1].color, Draw::white(0.08, 0.82));
        // No name: a white dot.
        scene.selectedApp.reset();
        RecordingCanvas idle;
        VeskLook().drawCenter(idle, scene);
        QCOMPARE(idle.ops(), QStringList{"fill"});
        QCOMPARE(circleOf(idle.calls()[0].path).second, 3.5);
        // A picked name alone still shows the label.
        scene.pickedName = QStringLiteral("Picked");
        RecordingCanvas picked;
        VeskLook().drawCenter(picked, scene);
        QCOMPARE(picked.calls().back().lines, QStringList{"Picked"});
    }

    void badges_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QStringList>("ops");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("text");
        QTest::newRow("vesk") << int(RingStyle::vesk) << true << QStringList{"fill", "fill", "text"}
                              << VeskLook::green() << Draw::white(0.08, 1);
        QTest::newRow("aura") << int(RingStyle::aura) << true << QStringList{"fill", "stroke", "text"}
                              << Draw::white(0.08, 0.9) << AuraLook::light();
        QTest::newRow("orbit dark") << int(RingStyle::orbit) << true << QStringList{"fill", "stroke", "text"}
                                    << Draw::rgb(20, 32, 63) << OrbitLook::cyan();
        QTest::newRow("orbit light") << int(RingStyle::orbit) << false << QStringList{"fill", "stroke", "text"}
                                     << Draw::white(1, 1) << Draw::rgb(10, 92, 138);
        QTest::newRow("outline") << int(RingStyle::outline) << true << QStringList{"fill", "text"}
                                 << GlassLook::system() << Draw::white(1, 1);
    }
    void badges()
    {
        QFETCH(int, style);
        QFETCH(bool, dark);
        QFETCH(QStringList, ops);
        QFETCH(QColor, fill);
        QFETCH(QColor, text);
        RecordingCanvas canvas;
        makeLook(RingStyle(style), RingBackground::disc, dark)
            ->drawBadge(canvas, QStringLiteral("4"), {100, 100}, LookFixture::scene(12, dark));
        QCOMPARE(canvas.ops(), ops);
        const auto drawn = canvas.drawing();
        // Vesk fills its rim first and the disc on top, so its disc is the second call; in the
        // other looks it is the first.
        const Call disc = ops.size() == 3 && ops[1] == "fill" ? drawn[1] : drawn[0];
        QCOMPARE(circleOf(disc.path).second, 8.5);
        VERIFY_COLOR(disc.color, fill);
        VERIFY_COLOR(drawn.back().color, text);
        QCOMPARE(drawn.back().rect.midY(), 100.0);
        QCOMPARE(drawn.back().rect.width(), 17.0);
        if (ops[1] == "fill") { // Vesk's dark rim
            // A radius of 10 under one of 8.5 leaves 1.5 points of rim showing.
            QCOMPARE(circleOf(drawn[0].path).second, 10.0);
            VERIFY_COLOR(drawn[0].color, Draw::white(0.1, 1));
        }
        if (ops[1] == "stroke")
            QCOMPARE(drawn[1].width, 1.2);
    }

    void overflowSlot()
    {
        const geo::Rect slot(0, 0, 50, 50);
        RecordingCanvas vesk;
        VeskLook().drawMore(vesk, 128, slot, LookFixture::scene(12, true));
        QCOMPARE(vesk.ops(), (QStringList{"fill", "stroke", "text"}));
        QCOMPARE(vesk.calls()[0].path.boundingRect(), QRectF(4, 4, 42, 42));
        QCOMPARE(vesk.calls()[2].lines.size(), 1);
        // For a three-digit count the test fixes the plus sign and a single line but leaves the
        // rest of the text open; the small count below must come out in full.
        QVERIFY(vesk.calls()[2].lines[0].startsWith(QLatin1Char('+')));
        RecordingCanvas orbit;
        OrbitLook(true).drawMore(orbit, 3, slot, LookFixture::scene(12, true));
        QCOMPARE(orbit.calls()[0].path.boundingRect(), QRectF(6, 6, 38, 38));
        QCOMPARE(orbit.calls()[1].dash, (QList<double>{2, 3}));
        QCOMPARE(orbit.calls()[2].lines, QStringList{"+3"});
    }

    void cards()
    {
        const RingScene scene = LookFixture::scene(12, true, 3);
        const geo::Rect rect(100, 100, 96, 60);
        RecordingCanvas vesk;
        const QPainterPath path = VeskLook().drawCardFrame(vesk, rect, true, scene);
        // A selected card has a softer shadow that falls further, blur 20 and 6 points down
        // against 8 and 2, so it seems to stand higher than the others.
        QCOMPARE(vesk.calls()[0].blur, 20.0);
        QCOMPARE(vesk.calls()[0].offset, geo::Size(0, -6));
        QVERIFY(near(vesk.calls()[0].color.alphaF(), 0.6, 0.005));
        // The returned path is the card's own outline without its shadow. It can be handed on to
        // drawCardBorder(), as is done below with Aura.
        QCOMPARE(path.boundingRect(), QRectF(100, 100, 96, 60));
        vesk.clear();
        VeskLook().drawCardFrame(vesk, rect, false, scene);
        QCOMPARE(vesk.calls()[0].blur, 8.0);
        QCOMPARE(vesk.calls()[0].offset, geo::Size(0, -2));

        RecordingCanvas aura;
        AuraLook().drawCardFrame(aura, rect, true, scene);
        VERIFY_COLOR(aura.calls()[0].color, Draw::withAlpha(AuraLook::gold(), 0.85));
        QCOMPARE(aura.calls()[0].offset, geo::Size(0, 0));
        // The selected border lies 1.5 points outside the card, with a 9.5-point corner.
        aura.clear();
        AuraLook().drawCardBorder(aura, path, true, scene);
        QCOMPARE(aura.calls()[0].path.boundingRect(), QRectF(98.5, 98.5, 99, 63));
        QCOMPARE(aura.calls()[0].width, 2.5);
        QCOMPARE(aura.calls()[0].path, Draw::roundedRect(geo::Rect(98.5, 98.5, 99, 63), 9.5));

        // Outline's frame is the same selected or not; only its border shows the selection.
        RecordingCanvas a, b;
        OutlineLook(false).drawCardFrame(a, rect, true, scene);
        OutlineLook(false).drawCardFrame(b, rect, false, scene);
        QCOMPARE(a.ops(), b.ops());
        QCOMPARE(a.calls()[0].path, b.calls()[0].path);

        // Glass: a frosted plate 5 points around, a dark card inside that is returned.
        RecordingCanvas glass;
        const QPainterPath card = GlassLook(true).drawCardFrame(glass, rect, false, scene);
        QCOMPARE(glass.calls()[1].path.boundingRect(), QRectF(95, 95, 106, 70));
        // The returned path is the inner card and not the plate around it, so a border drawn along
        // it stays inside the frosted margin.
        QCOMPARE(card, Draw::roundedRect(rect, 9));
    }

    void runningMarks()
    {
        const RingScene scene = LookFixture::scene(8, true);
        RecordingCanvas vesk, orbit, glass;
        VeskLook().drawRunning(vesk, 2, true, scene);
        OrbitLook(true).drawRunning(orbit, 0, false, scene);
        GlassLook(true).drawRunning(glass, 2, false, scene);
        const auto [pv, rv] = circleOf(vesk.calls()[0].path);
        // Slot 2 points right, the icon circle has radius 88 and half an icon is 26, so the mark
        // lies on the icon's inner side, 88 - 26 - 4 = 58 from the ring's centre. Glass below
        // keeps 6 points instead of 4, which gives 56.
        QVERIFY(near(pv.x, scene.center.x + 88 - 26 - 4) && near(pv.y, scene.center.y));
        QCOMPARE(rv, 2.4);
        VERIFY_COLOR(vesk.calls()[0].color, Draw::white(1, 0.95));
        // Orbit's moon sits up and to the right of the icon.
        const auto [po, ro] = circleOf(orbit.calls()[0].path);
        // The distance is 0.62 of the 52-point icon along the diagonal: 32.24 / 1.414 = 22.8
        // points to the right and as many up.
        const double k = 0.62 * 52 / std::sqrt(2.0);
        QVERIFY(near(po.x, scene.center.x + k) && near(po.y, scene.center.y + 88 + k));
        QCOMPARE(ro, 1.9);
        const auto [pg, rg] = circleOf(glass.calls()[0].path);
        QVERIFY(near(pg.x, scene.center.x + 88 - 26 - 6));
        QCOMPARE(rg, 1.7);
        QVERIFY(near(glass.calls()[0].color.alphaF(), 0.6, 0.005));
    }
};

ONDREL_TEST(LooksTest)
#include "tst_looks.moc"
