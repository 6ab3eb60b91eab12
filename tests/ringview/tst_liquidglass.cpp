/*
 * Tests liquid glass from both ends. LiquidGlassBackdrop turns a list of GlassPiece into a pool of
 * views, here fakes that log their calls. LiquidGlassLook reads the tint preference and, while
 * drawing, adds pieces to the collector in scene.glass; without a collector it has to draw just as
 * GlassLook does. Tests that depend on the tint create a TempHome before they store it or build a
 * look.
 */
#include "lookfixture.h"

#include "platform/preferences.h"
#include "ringview/canvas/draw.h"
#include "ringview/canvas/recordingcanvas.h"
#include "ringview/looks/glasslook.h"
#include "ringview/looks/liquidglassbackdrop.h"
#include "ringview/looks/liquidglasslook.h"

#include "temphome.h"
#include "testrunner.h"

#include <QTest>

namespace {

// Notes what the backdrop does to each glass view it made.
struct ViewLog {
    // Counted by the factory in Rig, not by the view itself.
    int made = 0;
    // Counts calls to the visibility, frame, radius and mask setters, even when the value stays
    // the same, so a needless update shows up. Variant and clear style are logged apart.
    int touches = 0;
    QList<int> variants;
    int clearStyles = 0;
};

// The backdrop owns these views, so the log is shared rather than kept inside them. The public
// fields hold the last value set, for the tests to read.
class FakeGlassView final : public GlassView {
public:
    FakeGlassView(std::shared_ptr<ViewLog> log, bool variant) : m_log(std::move(log)), m_variant(variant) {}
    bool hasVariant() const override { return m_variant; }
    void setVariant(int v) override { m_log->variants << v; }
    void setClearStyle() override { ++m_log->clearStyles; }
    void setVisible(bool v) override { visible = v; ++m_log->touches; }
    void setFrame(const geo::Rect &f) override { frame = f; ++m_log->touches; }
    void setCornerRadius(double r) override { radius = r; ++m_log->touches; }
    void setMask(const std::optional<QPainterPath> &m) override { mask = m; ++m_log->touches; }

    bool visible = false;
    geo::Rect frame;
    double radius = 0;
    std::optional<QPainterPath> mask;

private:
    std::shared_ptr<ViewLog> m_log;
    bool m_variant;
};

// Members are destroyed in reverse order, so the backdrop goes first, while the log and the
// pointer list still exist. The pointers in views do not own anything and are valid only as long
// as the backdrop keeps its views.
struct Rig {
    std::shared_ptr<ViewLog> log = std::make_shared<ViewLog>();
    std::vector<FakeGlassView *> views;
    std::unique_ptr<LiquidGlassBackdrop> backdrop;

    explicit Rig(bool variant = true)
    {
        // The factory captures this, so a Rig has to stay where it was built. The raw pointer is
        // noted before ownership passes to the backdrop.
        backdrop = std::make_unique<LiquidGlassBackdrop>(nullptr, [this, variant] {
            auto view = std::make_unique<FakeGlassView>(log, variant);
            views.push_back(view.get());
            ++log->made;
            return view;
        });
    }
};

// Squares of 10 points side by side, without masks. The list for a smaller n is the start of the
// one for a larger n, which lets the pool tests shrink and grow without changing the earlier
// pieces.
QList<GlassPiece> pieces(int n)
{
    QList<GlassPiece> out;
    for (int i = 0; i < n; ++i)
        out.append({geo::Rect(10.0 * i, 0, 10, 10), 4, std::nullopt});
    return out;
}

// Writes to the standard preferences, so a TempHome must exist first. An invalid QVariant serves
// as the missing value.
void setTint(const QVariant &value)
{
    platform::Preferences::standard().set(QStringLiteral("NSGlassTintAmount"), value);
}

} // namespace

class LiquidGlassTest final : public QObject {
    Q_OBJECT

private slots:
    void samePiecesTouchNothing()
    {
        Rig rig;
        rig.backdrop->setPieces(pieces(2));
        const int touches = rig.log->touches;
        // This is a new list with equal content, so the backdrop has to compare by value to leave
        // the views alone.
        rig.backdrop->setPieces(pieces(2));
        QCOMPARE(rig.log->touches, touches);
        QCOMPARE(rig.backdrop->shown(), pieces(2));
    }

    void poolGrowsAndHides()
    {
        Rig rig;
        rig.backdrop->setPieces(pieces(3));
        QCOMPARE(rig.log->made, 3);
        rig.backdrop->setPieces(pieces(1));
        QCOMPARE(rig.backdrop->poolSize(), 3);
        QVERIFY(rig.views[0]->visible);
        QVERIFY(!rig.views[1]->visible && !rig.views[2]->visible);
        // Going from 3 to 1 and then to 4 makes just one more view: the two hidden ones are shown
        // again.
        rig.backdrop->setPieces(pieces(4));
        QCOMPARE(rig.log->made, 4);
        for (auto *v : rig.views)
            QVERIFY(v->visible);
        // The fourth piece has index 3, so x is 10 * 3 = 30.
        QCOMPARE(rig.views[3]->frame, geo::Rect(30, 0, 10, 10));
        QCOMPARE(rig.views[3]->radius, 4.0);
        rig.backdrop->setPieces({});
        for (auto *v : rig.views)
            QVERIFY(!v->visible);
        // The dock-glass variant is set on views that offer it; the others get the clear style.
        QCOMPARE(rig.log->variants, QList<int>(4, 2));
        Rig plain(false);
        plain.backdrop->setPieces(pieces(2));
        QCOMPARE(plain.log->clearStyles, 2);
    }

    void masksMoveIntoTheViewAndGo()
    {
        Rig rig;
        GlassShapes shapes;
        shapes.addRing({100, 100}, 50, 80);
        rig.backdrop->setPieces(shapes.pieces);
        // Centre 100 minus outer radius 80 gives the origin 20, and the diameter gives the size
        // 160. A corner radius of 80 rounds that square into a circle.
        QCOMPARE(rig.views[0]->frame, geo::Rect(20, 20, 160, 160));
        QCOMPARE(rig.views[0]->radius, 80.0);
        QVERIFY(rig.views[0]->mask);
        // In the view's own coordinates: the ring around (80, 80), empty in the middle.
        QVERIFY(rig.views[0]->mask->contains(QPointF(80, 15)));
        QVERIFY(!rig.views[0]->mask->contains(QPointF(80, 80)));
        // The same pooled view is reused for a piece without a mask, so the old ring mask has to
        // be cleared, or it would cut a hole into the new piece.
        rig.backdrop->setPieces(pieces(1));
        QVERIFY(!rig.views[0]->mask);
    }

    void noFactoryKeepsBookkeepingOnly()
    {
        // Without a factory no views can be made, but the pieces are still remembered and can be
        // asked for.
        LiquidGlassBackdrop backdrop;
        backdrop.setPieces(pieces(2));
        QCOMPARE(backdrop.poolSize(), 0);
        QCOMPARE(backdrop.shown().size(), 2);
    }

    void tint_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<double>("tint");
        QTest::newRow("missing") << QVariant() << 0.0;
        QTest::newRow("zero") << QVariant(0.0) << 0.0;
        // Exactly on the limit: the tint is kept as 0.02, yet there is no frost, since that needs
        // more than 0.02.
        QTest::newRow("just under the frost") << QVariant(0.02) << 0.02;
        QTest::newRow("half") << QVariant(0.5) << 0.5;
        // Numbers outside 0 to 1 are clamped to the nearer end, and text that is not a number
        // counts as 0.
        QTest::newRow("too much") << QVariant(5.0) << 1.0;
        QTest::newRow("negative") << QVariant(-1.0) << 0.0;
        QTest::newRow("text") << QVariant(QStringLiteral("lots")) << 0.0;
    }
    void tint()
    {
        QFETCH(QVariant, stored);
        QFETCH(double, tint);
        TempHome home;
        setTint(stored);
        QCOMPARE(LiquidGlassLook::tintAmount(), tint);
        // No frost up to 0.02; the pill then falls back to the plain surface and the rim shows nothing.
        const LiquidGlassLook light(false), dark(true);
        QCOMPARE(light.frost().has_value(), tint > 0.02);
        if (tint <= 0.02) {
            QCOMPARE(light.surface(), Draw::white(1, 0.3));
            QCOMPARE(dark.surface(), Draw::white(0, 0.22));
            QVERIFY(light.rim().alphaF() < 0.01);
        }
        // Checked for all rows: the dark rim stays fully transparent even at tint 1, unlike the
        // light one, which is only checked where there is no frost.
        QCOMPARE(dark.rim().alpha(), 0);
    }

    void withoutCollectorDrawsAsGlass()
    {
        TempHome home;
        // Well above the frost limit, so any frost drawn without a collector would show as a
        // difference from GlassLook.
        setTint(0.8);
        RingScene scene = LookFixture::scene(12, false, 3);
        scene.windowTitle = QStringLiteral("Inbox");
        const auto drawAll = [&](const RingLook &look, RecordingCanvas &c) {
            LookFixture::drawFrame(look, scene, c, {0, 3, 0, 12});
            look.drawArcTrack(c, 0.1, 0.9, true, scene);
            look.drawCardFrame(c, {10, 10, 96, 60}, true, scene);
        };
        RecordingCanvas liquid, glass;
        drawAll(LiquidGlassLook(false), liquid);
        drawAll(GlassLook(false), glass);
        // Comparing the operations first also settles that both canvases hold the same number of
        // calls, which the index loop relies on.
        QCOMPARE(liquid.ops(), glass.ops());
        for (size_t i = 0; i < liquid.calls().size(); ++i) {
            QCOMPARE(liquid.calls()[i].color, glass.calls()[i].color);
            QCOMPARE(liquid.calls()[i].path, glass.calls()[i].path);
        }
    }

    void registersItsGlass()
    {
        TempHome home;
        RingScene scene = LookFixture::scene(12, true, 3);
        scene.glass = std::make_shared<GlassShapes>();
        const LiquidGlassLook look(true);
        RecordingCanvas canvas;
        look.drawBody(canvas, scene);
        look.drawCenter(canvas, scene);
        look.drawArcTrack(canvas, 0.1, 0.9, false, scene); // thumbnails: no band, no glass
        look.drawArcTrack(canvas, 0.1, 0.9, true, scene);
        const QPainterPath card = look.drawCardFrame(canvas, {10, 10, 96, 60}, true, scene);
        const QList<GlassPiece> &p = scene.glass->pieces;
        // Five drawing calls give four pieces, in drawing order: body, name pill, band and card.
        // The arc track drawn with false adds none.
        QCOMPARE(p.size(), 4);
        const double o = scene.layout.outerRadius();
        QCOMPARE(p[0].rect, geo::Rect::centered(scene.center, {2 * o, 2 * o}));
        QCOMPARE(p[0].cornerRadius, o);
        // The collected mask is in scene coordinates; the backdrop moves it into the view's own
        // when it places the piece.
        QCOMPARE(*p[0].mask, Draw::annulus(scene.center, scene.layout.holeRadius(), o));
        QCOMPARE(p[1].cornerRadius, 13.0); // the name pill, 26 high
        QCOMPARE(p[1].rect.height(), 26.0);
        QCOMPARE(p[2].cornerRadius, 28.0);
        QVERIFY(p[2].mask);
        // The glass reaches 5 points beyond the card on each side: 10 - 5 = 5, 96 + 10 = 106 and
        // 60 + 10 = 70.
        QCOMPARE(p[3].rect, geo::Rect(5, 5, 106, 70));
        QCOMPARE(p[3].cornerRadius, 13.0);
        QCOMPARE(card, Draw::roundedRect({10, 10, 96, 60}, 9));
        // No frost (tint unset): the body is the glass, its inner highlight and a thin circle.
        RecordingCanvas body;
        look.drawBody(body, scene);
        QCOMPARE(body.calls().size(), size_t(25));
        // The name pill takes the plain dark surface.
        const auto pillFill = std::find_if(canvas.calls().begin(), canvas.calls().end(),
                                           [](const auto &c) { return c.op == RecordingCanvas::Op::fill; });
        QCOMPARE(pillFill->color, Draw::white(0, 0.22));
    }

    void glassPieceEquality()
    {
        const GlassPiece a{{0, 0, 10, 10}, 3, std::nullopt};
        GlassPiece b = a;
        QCOMPARE(a, b);
        // Masks have to be compared by shape, not just by presence: radius 5 and radius 4 must
        // differ. Otherwise a changed mask would pass for the same piece and the view would keep
        // the old one.
        b.mask = Draw::circle({5, 5}, 5);
        QVERIFY(!(a == b));
        GlassPiece c = b;
        QCOMPARE(b, c);
        c.mask = Draw::circle({5, 5}, 4);
        QVERIFY(!(b == c));
    }
};

ONDREL_TEST(LiquidGlassTest)
#include "tst_liquidglass.moc"
