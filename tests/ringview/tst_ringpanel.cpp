// The ring's panel: configuring it for a screen, the two-step hide with its timer, the backdrop it shapes
// for each look, the grab it holds while open, and the click shields.
#include "fakepaneltimer.h"
#include "temphome.h"
#include "testrunner.h"

#include "platform/fake/fakeinputgrab.h"
#include "platform/fake/fakeinputshields.h"
#include "platform/fake/fakescreencapture.h"
#include "platform/registry.h"
#include "ringview/clickshield.h"
#include "ringview/looks/vesklook.h"
#include "ringview/ringstage.h"
#include "ringview/ringview.h"

#include <QBackingStore>
#include <QSignalSpy>
#include <QTest>

namespace {

// The Vesk look with a chosen background: disc and veil on the HUD material, or none.
LookRef vesk(RingBackground background)
{
    return LookRef(std::shared_ptr<const RingLook>(std::make_unique<VeskLook>(background)));
}

const platform::ScreenInfo screen{QStringLiteral("right"), geo::Rect(1920, 0, 1280, 800), geo::Rect(1920, 40, 1280, 730)};

} // namespace

class RingPanelTest final : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_home = std::make_unique<TempHome>();
        m_grab = std::make_unique<platform::FakeInputGrab>();
        m_capture = std::make_unique<platform::FakeScreenCapture>();
        m_grabGuard = std::make_unique<platform::ScopedService<platform::InputGrab>>(*m_grab);
        m_captureGuard = std::make_unique<platform::ScopedService<platform::ScreenCapture>>(*m_capture);
    }
    void cleanup()
    {
        m_captureGuard.reset();
        m_grabGuard.reset();
        m_home.reset();
    }

    // Frame, ring centre and placement bounds in panel coordinates, and the disc's square around the centre.
    void configurePlacesRingAndBackdrop()
    {
        auto *timer = new FakeTimer;
        RingPanel panel{std::unique_ptr<platform::Timer>(timer)};
        panel.configure(RingLayout(8, 1), screen, geo::Point(2420, 300), vesk(RingBackground::disc), true);
        QCOMPARE(panel.frame(), screen.frame);
        QCOMPARE(panel.size(), QSize(1280, 800));
        const RingViewState &s = panel.ringView()->state();
        QCOMPARE(s.ringCenter, geo::Point(500, 300));
        QCOMPARE(s.placementBounds, geo::Rect(8, 48, 1264, 714));
        QCOMPARE(panel.ringView()->size(), QSize(1280, 800));
        QVERIFY(panel.stage()->blurVisible());
        QCOMPARE(panel.stage()->blurFrame(), geo::Rect(500 - 126, 300 - 126, 252, 252));
        // A compositor runs: only the square the backdrop may cover was captured, in screen coordinates.
        QCOMPARE(m_capture->captured.size(), 1);
        QVERIFY(m_capture->captured.first().contains(geo::Rect(2420 - 126, 300 - 126, 252, 252)));
        QVERIFY(m_capture->captured.first().width() < 300);
        QVERIFY(panel.isTranslucent());
        QVERIFY(panel.stage()->hasBlurPicture());
    }

    // Without a compositor the panel is shaped to the ring's square and paints the screen captured there, once
    // per opening; the square is taken before the panel is up, or, when the panel leaves the screen under it
    // alone until it paints, right after it is up. Where the ring draws beyond the square (window chips), the
    // screen there is captured before the shape grows over it; the rest of the screen is never taken.
    void withoutCompositorPaintsTheCapture_data()
    {
        QTest::addColumn<bool>("keepsScreen");
        QTest::newRow("square before the panel is up") << false;
        QTest::newRow("square once the panel is up") << true;
    }
    void withoutCompositorPaintsTheCapture()
    {
        QFETCH(bool, keepsScreen);
        m_capture->composited = false;
        m_capture->keepsScreen = keepsScreen;
        RingPanel panel{std::make_unique<FakeTimer>()};
        panel.configure(RingLayout(8, 1), screen, geo::Point(2420, 300), vesk(RingBackground::veil), true);
        QVERIFY(!panel.isTranslucent());
        QCOMPARE(m_capture->captured.size(), keepsScreen ? 0 : 1);
        panel.orderFrontRegardless();
        QTRY_COMPARE(m_capture->captured.size(), 1);
        const geo::Rect square = m_capture->captured.first();
        QVERIFY(square.width() < screen.frame.width() / 3);
        // The ring's frames stay inside the square: nothing more is captured, the shape is the square.
        QTest::qWait(0);
        QCoreApplication::processEvents();
        QCOMPARE(m_capture->captured.size(), 1);
        const QRect shape = panel.mask().boundingRect();
        QCOMPARE(shape.size(), QSize(int(square.width()), int(square.height())));

        // Chips far to the right of the ring: the screen under them only is taken, and the shape grows over it.
        const geo::Rect chips(900, 200, 200, 150); // panel points, y up
        emit panel.ringView()->contentDrawn(chips);
        QTRY_COMPARE(m_capture->captured.size(), 2);
        QCOMPARE(m_capture->captured.last(), chips.offsetBy(screen.frame.minX(), screen.frame.minY()));
        QVERIFY(panel.mask().contains(QRect(900, 800 - 350, 200, 150)));
        QVERIFY(panel.mask().contains(shape));
        QVERIFY(!panel.mask().contains(QPoint(10, 10)));
        QImage shot(panel.size(), QImage::Format_ARGB32_Premultiplied);
        shot.fill(Qt::transparent);
        panel.stage()->render(&shot);
        // Under the chips: the captured screen, opaque; far from the ring and the chips: nothing painted.
        QCOMPARE(shot.pixelColor(1000, 800 - 275), QColor(Qt::red));
        QCOMPARE(shot.pixelColor(10, 10).alpha(), 0);
        // Drawn there again: nothing more to take.
        emit panel.ringView()->contentDrawn(chips);
        QCoreApplication::processEvents();
        QCOMPARE(m_capture->captured.size(), 2);

        // Opened again at the same place while the last ring is going away: the picture it has is kept,
        // rather than a capture with the ring it is putting away in it.
        panel.orderOut();
        QVERIFY(panel.isHiding());
        panel.configure(RingLayout(8, 1), screen, geo::Point(2420, 300), vesk(RingBackground::veil), true);
        QCOMPARE(m_capture->captured.size(), 2);
    }

    // With a compositor the picture is the ring's square only: a ring opened again at the same place while the
    // last one goes away keeps it; one opened elsewhere needs a square of its own.
    void reopenedWhileGoingAway()
    {
        auto *timer = new FakeTimer;
        RingPanel panel{std::unique_ptr<platform::Timer>(timer)};
        panel.configure(RingLayout(8, 1), screen, geo::Point(2420, 300), vesk(RingBackground::disc), true);
        panel.orderFrontRegardless();
        QCOMPARE(m_capture->captured.size(), 1);
        panel.orderOut();
        panel.configure(RingLayout(8, 1), screen, geo::Point(2420, 300), vesk(RingBackground::disc), true);
        QCOMPARE(m_capture->captured.size(), 1);
        QVERIFY(panel.stage()->hasBlurPicture());
        panel.configure(RingLayout(8, 1), screen, geo::Point(2900, 500), vesk(RingBackground::disc), true);
        QCOMPARE(m_capture->captured.size(), 2);
        // Gone for good: the next opening captures afresh.
        timer->fire();
        panel.configure(RingLayout(8, 1), screen, geo::Point(2900, 500), vesk(RingBackground::disc), true);
        QCOMPARE(m_capture->captured.size(), 3);
    }

    void backdropFollowsLookAndFlag_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("blurs");
        QTest::addColumn<bool>("visible");
        QTest::newRow("disc") << int(LookBackdrop::Kind::disc) << true << true;
        QTest::newRow("disc, no blur") << int(LookBackdrop::Kind::disc) << false << false;
        QTest::newRow("band") << int(LookBackdrop::Kind::band) << true << true;
        QTest::newRow("none") << int(LookBackdrop::Kind::none) << true << false;
        QTest::newRow("liquid glass") << int(LookBackdrop::Kind::liquidGlass) << true << false;
    }
    void backdropFollowsLookAndFlag()
    {
        QFETCH(int, kind);
        QFETCH(bool, blurs);
        RingStage stage;
        stage.resize(600, 600);
        stage.ringView()->setLayout(RingLayout(8, 1));
        stage.ringView()->setRingCenter({300, 300});
        stage.setBackdropAlpha(0.4);
        const auto k = LookBackdrop::Kind(kind);
        const LookBackdrop b{k, k == LookBackdrop::Kind::disc || k == LookBackdrop::Kind::band
                                    ? std::optional(BackdropMaterial::hudWindow)
                                    : std::nullopt};
        stage.setBackdrop(b, blurs);
        QTEST(stage.blurVisible(), "visible");
        // Shaping never touches the alpha; the owner fades it.
        QCOMPARE(stage.blurAlpha(), 0.4);
    }

    // Two orderOut calls leave one pending hide; showing inside the delay keeps the panel; the grab goes
    // at once, the window only when the timer fires.
    void hideAndShowStateMachine()
    {
        auto *timer = new FakeTimer;
        RingPanel panel{std::unique_ptr<platform::Timer>(timer)};
        panel.configure(RingLayout(6, 1), screen, geo::Point(2420, 300), vesk(RingBackground::disc), true);
        panel.setIgnoresMouseEvents(false);
        panel.setBlurAlpha(1);
        panel.orderFrontRegardless();
        QVERIFY(panel.isVisible());
        QVERIFY(panel.makeKey());
        QVERIFY(m_grab->held);
        QCOMPARE(m_grab->window, panel.winId());

        panel.orderOut();
        QVERIFY(!m_grab->held);
        QVERIFY(panel.ignoresMouseEvents());
        QVERIFY(panel.ringView()->suspended());
        QCOMPARE(panel.stage()->blurAlpha(), 0.0);
        // Off the screen at once; the toolkit still counts the window shown until the delay is over.
        QVERIFY(m_grab->takenOff.contains(panel.winId()));
        QVERIFY(panel.isVisible());
        QVERIFY(panel.isHiding());
        QCOMPARE(timer->lastDelay, 50);
        panel.orderOut();
        QCOMPARE(timer->starts, 2);
        QVERIFY(timer->isActive());

        // Reopened within the delay: the pending hide is cancelled, the window is back on the screen and the
        // view draws again.
        panel.orderFrontRegardless();
        QVERIFY(!panel.isHiding());
        QVERIFY(!m_grab->takenOff.contains(panel.winId()));
        QVERIFY(!panel.ringView()->suspended());
        timer->fire();
        QVERIFY(panel.isVisible());
        // ignoresMouseEvents is the owner's to turn back on.
        QVERIFY(panel.ignoresMouseEvents());

        // Drawn once shown; the window's picture goes with the window and comes back with it.
        QTRY_VERIFY(panel.backingStore() && panel.backingStore()->size() == panel.size());
        panel.orderOut();
        timer->fire();
        QVERIFY(!panel.isVisible());
        QVERIFY(!panel.isHiding());
        QVERIFY(panel.backingStore()->size().width() <= 1);
        panel.orderFrontRegardless();
        QTRY_COMPARE(panel.backingStore()->size(), panel.size());
    }

    // The grab goes with the window however it goes; a grab refused elsewhere is reported.
    void grabReleasedOnEveryClose()
    {
        RingPanel panel{std::make_unique<FakeTimer>()};
        panel.orderFrontRegardless();
        QVERIFY(panel.makeKey());
        panel.hide();
        QVERIFY(!m_grab->held);

        m_grab->available = false;
        panel.orderFrontRegardless();
        QVERIFY(!panel.makeKey());
        QVERIFY(!panel.holdsInput());

        m_grab->available = true;
        {
            RingPanel other{std::make_unique<FakeTimer>()};
            other.orderFrontRegardless();
            QVERIFY(other.makeKey());
        }
        QVERIFY(!m_grab->held);
    }

    // The watchdog's report closes the ring for the owner; ticks flow while the grab is held.
    void stallClosesTheRing()
    {
        auto *timer = new FakeTimer;
        RingPanel panel{std::unique_ptr<platform::Timer>(timer)};
        int closed = 0;
        QObject::connect(&panel, &RingPanel::forcedClose, [&] { ++closed; });
        panel.orderFrontRegardless();
        QVERIFY(panel.makeKey());
        QTRY_VERIFY(m_grab->ticks > 0);
        QVERIFY(m_grab->onStall);
        m_grab->onStall();
        QCOMPARE(closed, 1);
        QVERIFY(panel.isHiding());
        QVERIFY(!m_grab->held);
        // Opened again before the toolkit's hide: the window the watchdog took off is put back on the screen.
        QVERIFY(m_grab->takenOff.contains(panel.winId()));
        panel.orderFrontRegardless();
        QVERIFY(!m_grab->takenOff.contains(panel.winId()));
        QVERIFY(panel.makeKey());
    }

    // Any button on a shield is a click; no platform means no shield.
    void shields()
    {
        platform::FakeInputShields platformShields;
        platform::ScopedService<platform::InputShields> guard(platformShields);
        ClickShield shield;
        QVERIFY(shield.orderFront(geo::Rect(0, 0, 1920, 1080)));
        QVERIFY(shield.isShown());
        QCOMPARE(platformShields.last->frame, geo::Rect(0, 0, 1920, 1080));
        QSignalSpy clicks(&shield, &ClickShield::clicked);
        platformShields.last->onPress();
        QCOMPARE(clicks.size(), 1);
        shield.orderOut();
        QVERIFY(!shield.isShown());
    }

private:
    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<platform::FakeInputGrab> m_grab;
    std::unique_ptr<platform::FakeScreenCapture> m_capture;
    std::unique_ptr<platform::ScopedService<platform::InputGrab>> m_grabGuard;
    std::unique_ptr<platform::ScopedService<platform::ScreenCapture>> m_captureGuard;
};

ONDREL_TEST(RingPanelTest)
#include "tst_ringpanel.moc"
