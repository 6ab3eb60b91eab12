/*
 * Drives a RingView through its setters, Qt mouse and key events and its drop handler, then reads
 * the effects back from its state, signals, redraw log and held bytes. Most tests build the view
 * with makeView and a clock that returns m_now, so time moves only when a test assigns that field.
 * The redraw log adds up across calls, so a test resets it before the step it wants to measure.
 * Offscreen drawing needs no window, while the test of held surfaces shows the view and waits for
 * it to be exposed.
 */
#include "drop/promised.h"
#include "platform/fake/fakefilepromises.h"
#include "platform/registry.h"
#include "ringview/ringview.h"

#include "chipfixtures.h"
#include "temphome.h"
#include "testrunner.h"

#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

namespace {
// A 1000 × 800 view with an 8-slot ring in its middle.
std::unique_ptr<RingView> makeView(RingView::Clock clock = {})
{
    // A clock that captures the test object must not be used after it, so the views are kept local
    // to each test.
    auto view = std::make_unique<RingView>(nullptr, std::move(clock));
    view->resize(1000, 800);
    view->setLayout(RingLayout(8));
    view->setRingCenter({500, 400});
    QList<RingApp> apps;
    for (int i = 0; i < 8; ++i)
        apps.append(fixtures::ringApp(QStringLiteral("app%1").arg(i), qint32(100 + i)));
    view->setApps(apps);
    return view;
}
} // namespace

class RingViewTest final : public QObject {
    Q_OBJECT

    double m_now = 100;

private slots:
    // Qt Test runs this before each test function on the same object, so a time moved by one test
    // doesn't leak into the next.
    void init()
    {
        m_now = 100;
    }

    void changeDetectingSetters()
    {
        auto view = makeView([this] { return m_now; });
        view->setSelectedApp(2);
        view->setSelectedApp(2);
        view->setNotice(QStringLiteral("hi"));
        view->setNotice(QStringLiteral("hi"));
        IconDrag d;
        d.from = 1;
        d.point = {10, 10};
        view->setIconDrag(d);
        view->setIconDrag(d);
        // One request for each of the three changes; the repeated calls add none. The log isn't
        // reset before this, so the setup in makeView must leave it empty too.
        QCOMPARE(view->redrawRequests(), 3);
        view->resetRedrawLog();
        // These redraw on every assignment, even of an equal value.
        view->setWindowCounts({2, 3});
        view->setWindowCounts({2, 3});
        view->setProgress(1);
        view->setDimmedApps({});
        view->setSearchFound(true);
        // Two for the window counts and one each for progress, dimmed apps and search result.
        QCOMPARE(view->redrawRequests(), 5);
    }

    // The stamp is the start time of the chip's magnify animation, so repeating the same selection
    // must not restart it. Clearing the selection counts as a change and stamps again.
    void chipSelectionStampsTheClock()
    {
        auto view = makeView([this] { return m_now; });
        view->setSelectedChip(0);
        QCOMPARE(view->state().chipSelectedAt, 100.0);
        m_now = 101;
        view->setSelectedChip(0); // unchanged: no stamp
        QCOMPARE(view->state().chipSelectedAt, 100.0);
        view->setSelectedChip(std::nullopt);
        QCOMPARE(view->state().chipSelectedAt, 101.0);
    }

    // The selection at 100 starts the animation. At 100.05 it still runs and marks the chips'
    // area; by 100.1 it is over and marks nothing.
    void magnifyAnimationRedrawsWhileItRuns()
    {
        auto view = makeView([this] { return m_now; });
        view->setShowsThumbnails(true);
        view->showChips({fixtures::window("a", 1), fixtures::window("b", 2)}, 0, false);
        view->setSelectedChip(1);
        view->resetRedrawLog();
        m_now = 100.05;
        view->advanceAnimations();
        QVERIFY(view->markedArea().contains(view->chipsBaseRect()));
        view->resetRedrawLog();
        m_now = 100.1;
        view->advanceAnimations();
        QCOMPARE(view->markedArea(), geo::Rect());
        // With reduced motion a new selection marks nothing on the next step, although the clock
        // hasn't moved since it was made.
        view->setReduceMotion(true);
        view->setSelectedChip(0);
        view->resetRedrawLog();
        view->advanceAnimations();
        QCOMPARE(view->markedArea(), geo::Rect());
        // New thumbnails redraw only while chips are shown.
        view->thumbnailsChanged();
        // The step before marked nothing after the reset, so this single request comes from the
        // thumbnails.
        QCOMPARE(view->redrawRequests(), 1);
        view->hideChips();
        // Hiding the chips marks an area itself, which would otherwise be counted below.
        view->resetRedrawLog();
        view->thumbnailsChanged();
        QCOMPARE(view->redrawRequests(), 0);
    }

    void redrawAreaCoversRingAndChips()
    {
        auto view = makeView([this] { return m_now; });
        view->setSelectedApp(1);
        // The ring's square of 268 with 28 added on each side, 324 in all: x from 338 to 662 and y
        // from 238 to 562.
        const geo::Rect ring = geo::Rect::centered({500, 400}, {268 + 56, 268 + 56});
        QCOMPARE(view->markedArea(), ring);
        view->showChips({fixtures::file(), fixtures::file()}, 2, false);
        view->resetRedrawLog();
        view->setSelectedApp(3);
        // With chips shown, even a change of the selected app marks both areas, joined into one
        // rectangle.
        QCOMPARE(view->markedArea(), ring.united(view->chipsBaseRect()));
        // A negative inset grows the rectangle, so at least 30 around the chips' bounds must lie
        // inside the marked area.
        QVERIFY(view->chipsBaseRect().contains(view->chipsBounds().insetBy(-30, -30)));
        // Hiding marks the old chips area; a second hide does nothing.
        view->resetRedrawLog();
        view->hideChips();
        QVERIFY(view->markedArea().contains(view->state().ringRect()) == false);
        view->resetRedrawLog();
        view->hideChips();
        QCOMPARE(view->markedArea(), geo::Rect());
    }

    // The point (10, 10) is far outside the ring, so the view reports presses wherever they land
    // and leaves their meaning to the receiver. A key click is a press and a release, yet gives
    // one signal.
    void pressReleaseRightClickAndKeysAreSignals()
    {
        auto view = makeView([this] { return m_now; });
        QSignalSpy presses(view.get(), &RingView::pressed);
        QSignalSpy releases(view.get(), &RingView::released);
        QSignalSpy rights(view.get(), &RingView::rightClicked);
        QSignalSpy keys(view.get(), &RingView::keyPressed);
        QTest::mousePress(view.get(), Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseRelease(view.get(), Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(presses.size(), 1);
        QCOMPARE(releases.size(), 1);
        QTest::mousePress(view.get(), Qt::RightButton, {}, QPoint(10, 10));
        QCOMPARE(rights.size(), 1);
        QCOMPARE(presses.size(), 1); // a right press is no left press
        QTest::keyClick(view.get(), Qt::Key_Escape);
        QCOMPARE(keys.size(), 1);
    }

    // Takes one drop after another through takeDrop: URLs beside a promise, a promise refused, a
    // promise accepted, a promise with no handler, and plain text. The result says whether the
    // drop was taken, not that promised files have arrived.
    void drops()
    {
        // A fake source of promised files: one file, "got.txt".
        platform::FakeFilePromises promises;
        // Declared after the fake, so it is destroyed first and the fake is never registered after
        // its own end.
        platform::ScopedService<platform::FilePromises> guard(promises);
        promises.read = [](const QMimeData &d) -> std::optional<platform::FilePromiseReceivers> {
            if (!d.hasFormat("application/x-promise"))
                return std::nullopt;
            return platform::FilePromiseReceivers{
                std::make_shared<platform::FakeFilePromise>(QStringList{"text/plain"}, QStringList{"got.txt"})};
        };
        TempHome home;
        auto view = makeView([this] { return m_now; });
        QList<QUrl> dropped;
        view->drops().performDrop = [&](const QList<QUrl> &urls) {
            dropped = urls;
            return true;
        };
        int asked = 0;
        QMimeData both;
        both.setUrls({QUrl::fromLocalFile("/tmp/a.txt")});
        both.setData("application/x-promise", "1");
        view->drops().acceptPromises = [&](const QList<QUrl> &) -> std::optional<RingView::ReceivedHandler> {
            ++asked;
            return std::nullopt;
        };
        QVERIFY(view->drops().takeDrop(&both));
        QCOMPARE(dropped, QList<QUrl>{QUrl::fromLocalFile("/tmp/a.txt")});
        QCOMPARE(asked, 0); // URLs win; promises beside them are ignored

        QMimeData promise;
        promise.setData("application/x-promise", "1");
        QVERIFY(!view->drops().takeDrop(&promise)); // refused by the owner
        QCOMPARE(asked, 1);
        QList<QUrl> got;
        // There must be one placeholder for the one promised file; returning a handler accepts the
        // drop, and returning nothing refuses it.
        view->drops().acceptPromises = [&](const QList<QUrl> &placeholders) -> std::optional<RingView::ReceivedHandler> {
            if (placeholders.size() != 1)
                return std::nullopt;
            // The handler outlives this call, so it may use got, a local of the test, but can't
            // count on placeholders.
            return [&](const QList<QUrl> &files) { got = files; };
        };
        QVERIFY(view->drops().takeDrop(&promise));
        // Runs the event loop until the files are delivered, since they may come after takeDrop
        // has returned.
        QTRY_COMPARE(got.size(), 1);
        view->drops().acceptPromises = nullptr;
        QVERIFY(!view->drops().takeDrop(&promise));
        QMimeData nothing;
        nothing.setText("plain");
        QVERIFY(!view->drops().takeDrop(&nothing));
    }

    void offscreenAreaAtScaleTwo()
    {
        RingView view;
        view.resize(1000, 800);
        view.setRingCenter({500, 400});
        geo::Rect area;
        QImage picture = view.offscreenPicture(2, &area);
        // The same 324 square as the marked area around a ring; at scale 2 it needs 648 × 648
        // pixels.
        QCOMPARE(area, geo::Rect(500 - 162, 400 - 162, 324, 324));
        QCOMPARE(picture.size(), QSize(648, 648));
        QVERIFY(picture.pixelColor(324, 324).alpha() > 0); // the look drew its body
        view.setRingCenter({0, 0});
        picture = view.offscreenPicture(2, &area);
        // Around a centre in the view's corner the square would run from −162 to 162; cutting it
        // to the view leaves 0 to 162 on both axes.
        QCOMPARE(area, geo::Rect(0, 0, 162, 162));
        QCOMPARE(picture.size(), QSize(324, 324));
    }

    // Follows the held bytes through painting, suspending, resuming and hiding. Releasing also
    // sends an empty list of glass pieces, which tells the receiver to drop the ones it has.
    void surfacesHeldWhileShownOnly()
    {
        auto view = makeView([this] { return m_now; });
        int glassCalls = 0;
        // Starts at −1 so that a signal with no pieces differs from no signal at all.
        qsizetype lastPieces = -1;
        QObject::connect(view.get(), &RingView::glassCollected, [&](const QList<GlassPiece> &p) {
            ++glassCalls;
            lastPieces = p.size();
        });
        view->show();
        // Painting needs an exposed window, so the repaint and the byte check come after this
        // wait.
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        view->repaint();
        QVERIFY(view->heldBytes() > 0);
        // The ring's 324 × 324 area at four bytes a pixel, 419,904 bytes. The value is static and
        // shared by all views, so only a lower bound can be checked.
        QVERIFY(RingView::largestBitmap >= 324 * 324 * 4);
        const int before = glassCalls;
        view->setSuspended(true);
        view->releaseContent();
        QCOMPARE(view->heldBytes(), 0);
        QVERIFY(glassCalls > before);
        QCOMPARE(lastPieces, 0);
        view->repaint(); // suspended: only releases
        QCOMPARE(view->heldBytes(), 0);
        view->setSuspended(false);
        view->repaint();
        QVERIFY(view->heldBytes() > 0);
        view->hide();
        view->releaseContent();
        QCOMPARE(view->heldBytes(), 0);
    }
};

ONDREL_TEST(RingViewTest)
#include "tst_ringview.moc"
