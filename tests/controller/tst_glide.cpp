// The pointer glide: its target, its ease, the wait for a settled frame, the user taking over, and one
// glide at a time.
#include "controllerfixture.h"
#include "testrunner.h"

#include "controller/pointermove.h"

#include <QTest>

namespace {

// A glide over a fake clock, pointer and frame source; posted and warped points are recorded.
struct GlideFixture {
    double clock = 0;
    geo::Point pointer{100, 100};
    // Answers for windows and apps alike, whichever one is asked about; unset means that no frame
    // can be read.
    std::optional<geo::Rect> frame;
    bool trusted = true;
    bool reduce = false;
    bool enabled = true;
    bool followsPosts = true; // the pointer goes where a move is posted
    QList<geo::Point> posts;
    QList<geo::Point> warps;
    // Points to a timer handed over to glide by the factory in the constructor, so it must not be
    // used after glide is gone.
    ManualTimer *timer = nullptr;
    // Declared last so that it is destroyed first, before the fields its services read.
    std::unique_ptr<PointerMove> glide;

    // The services and the factory capture this, so a fixture must stay where it was built.
    GlideFixture()
    {
        PointerMove::Services s;
        s.enabled = [this] { return enabled; };
        s.now = [this] { return clock; };
        s.windowFrame = [this](const WindowInfo &) { return frame; };
        s.appFrame = [this](qint32) { return frame; };
        s.pointer = [this] { return std::optional(pointer); };
        s.screens = [] { return QList<geo::Rect>{{0, 0, 1920, 1080}}; };
        s.trusted = [this] { return trusted; };
        s.reduceMotion = [this] { return reduce; };
        s.warp = [this](geo::Point p) {
            warps.append(p);
            return true;
        };
        s.post = [this](geo::Point p) {
            posts.append(p);
            if (followsPosts)
                pointer = p;
            return true;
        };
        glide = std::make_unique<PointerMove>(s, [this] {
            auto t = std::make_unique<ManualTimer>();
            timer = t.get();
            return t;
        });
    }

    // One poll or step of the timer, 60 ms (or 8 ms) later.
    void fire()
    {
        // The clock counts seconds and the interval milliseconds, so a 60 ms poll adds 0.06. It
        // moves before the callback runs, which then sees the interval as elapsed.
        clock += timer->interval / 1000.0;
        timer->fire();
    }
    void runOut()
    {
        // The cap of 200 keeps a timer that never stops from hanging the test.
        for (int i = 0; i < 200 && timer->isActive(); ++i)
            fire();
    }
};

} // namespace

class GlideTest final : public QObject {
    Q_OBJECT

private slots:
    // The test uses two screens, each 1920 wide, side by side. A window from x 1800 to 2200 has
    // 120 on the first and 280 on the second, so the target is the middle of the larger piece,
    // 1920 + 140 = 2060. From 1720 to 2120 both pieces are 200 wide, and the first screen gives
    // 1720 + 100 = 1820.
    void target_data()
    {
        QTest::addColumn<geo::Rect>("window");
        QTest::addColumn<geo::Point>("pointer");
        QTest::addColumn<std::optional<geo::Point>>("target");
        const std::optional<geo::Point> none;
        QTest::newRow("centre of the window") << geo::Rect(100, 100, 200, 100) << geo::Point(0, 0)
                                              << std::optional(geo::Point(200, 150));
        QTest::newRow("pointer already inside") << geo::Rect(100, 100, 200, 100) << geo::Point(150, 150) << none;
        QTest::newRow("larger piece wins") << geo::Rect(1800, 100, 400, 100) << geo::Point(0, 0)
                                           << std::optional(geo::Point(2060, 150));
        QTest::newRow("equal pieces: the first screen") << geo::Rect(1720, 100, 400, 100) << geo::Point(0, 0)
                                                        << std::optional(geo::Point(1820, 150));
        QTest::newRow("off every screen") << geo::Rect(5000, 100, 200, 100) << geo::Point(0, 0) << none;
        QTest::newRow("one point wide") << geo::Rect(100, 100, 1, 100) << geo::Point(0, 0) << none;
    }
    void target()
    {
        QFETCH(geo::Rect, window);
        QFETCH(geo::Point, pointer);
        QFETCH(std::optional<geo::Point>, target);
        const QList<geo::Rect> screens{{0, 0, 1920, 1080}, {1920, 0, 1920, 1080}};
        QCOMPARE(Glide::target(window, pointer, screens), target);
    }

    // The curve is 1 - (1 - t)^3 with t as the step over 18. Step 9 gives 0.875, so x is 157.5.
    // The first step covers about 15.8 percent of the way and the last about 0.02 percent, far
    // beyond the factor of 10 asked for.
    void easeOutCubic()
    {
        const geo::Point a(0, 0), b(180, -90);
        QCOMPARE(Glide::stepPoint(a, b, 18), b);
        const geo::Point half = Glide::stepPoint(a, b, 9);
        QCOMPARE(half.x, 180 * (1 - 0.125));
        // Eased out: the first step covers more than the last.
        const double first = Glide::stepPoint(a, b, 1).distance(a);
        const double last = b.distance(Glide::stepPoint(a, b, 17));
        QVERIFY(first > 10 * last);
    }

    // The first window in list order that qualifies wins. The ones before it each fail for one
    // reason: opacity 0, the Dock kind, a width of 79, another process. The chosen one is exactly
    // 80 wide, which pins the lower bound, and without it there is no fallback.
    void frontWindowOfTheApp()
    {
        using W = platform::WindowServer::Window;
        auto window = [](quint32 id, qint32 pid, geo::Rect frame) {
            W w;
            w.id = id;
            w.pid = pid;
            w.frame = frame;
            return w;
        };
        W clear = window(1, 7, {0, 0, 500, 400});
        clear.opacity = 0;
        W dock = window(2, 7, {0, 0, 500, 400});
        dock.kind = platform::WindowServer::Kind::Dock;
        const W small = window(3, 7, {0, 0, 79, 400});
        const W other = window(4, 8, {0, 0, 500, 400});
        const W front = window(5, 7, {10, 20, 80, 60});
        QCOMPARE(Glide::frontWindowFrame({clear, dock, small, other, front}, 7), geo::Rect(10, 20, 80, 60));
        QCOMPARE(Glide::frontWindowFrame({clear, dock, small, other}, 7), std::nullopt);
    }

    // The frame must read the same twice; then 18 posted moves, the last on the target.
    void settlesThenGlides()
    {
        // The first poll only notes the frame and the second sees a different one, so the third is
        // the first to find it unchanged, and it posts in that same call. The other 17 moves
        // follow at the step interval and end at the centre, 500 + 100 and 400 + 100.
        GlideFixture f;
        f.frame = geo::Rect(400, 400, 200, 200);
        f.glide->toWindow(WindowInfo{});
        QCOMPARE(f.timer->interval, Glide::settlePollMs);
        f.fire();
        QVERIFY(f.posts.isEmpty());
        f.frame = geo::Rect(500, 400, 200, 200); // still moving
        f.fire();
        QVERIFY(f.posts.isEmpty());
        f.fire();
        QCOMPARE(f.posts.size(), 1);
        QCOMPARE(f.timer->interval, Glide::stepMs);
        f.runOut();
        QCOMPARE(f.posts.size(), Glide::steps);
        QCOMPARE(f.posts.last(), geo::Point(600, 500));
    }

    void waitsWithinItsLimit_data()
    {
        // At 60 ms a poll, 13 polls are 0.78 s, 20 are 1.2 s and 67 are 4.02 s: an app gets longer
        // than a window, a launching app longer still.
        QTest::addColumn<bool>("app");
        QTest::addColumn<bool>("launching");
        QTest::addColumn<int>("polls"); // polls before giving up or gliding
        // The limit over 60 ms polls, give or take the rounding of the clock's sums.
        QTest::newRow("window never readable") << false << false << 13;
        QTest::newRow("app never frontmost") << true << false << 20;
        QTest::newRow("launching app never frontmost") << true << true << 67;
    }
    void waitsWithinItsLimit()
    {
        QFETCH(bool, app);
        QFETCH(bool, launching);
        QFETCH(int, polls);
        GlideFixture f;
        if (app)
            f.glide->toApp(7, launching);
        else
            f.glide->toWindow(WindowInfo{});
        int n = 0;
        // The frame stays unset, so only the time limit can stop the timer. The bound of 500 turns
        // an endless wait into a failed check.
        while (f.timer->isActive() && n < 500) {
            f.fire();
            ++n;
        }
        QVERIFY2(n >= polls && n <= polls + 1, qPrintable(QString::number(n)));
        QVERIFY(f.posts.isEmpty() && f.warps.isEmpty());
    }

    // A frame that never stops moving gets the pointer at its last place when time is up.
    void movingFrameGetsTheLastPlace()
    {
        // Every poll gets a frame one point further right, so two readings never agree. The final
        // x depends on how many polls fit in the limit, so only y is checked, 300 + 100. Reduced
        // motion keeps the outcome to one post.
        GlideFixture f;
        f.reduce = true;
        f.glide->toWindow(WindowInfo{});
        for (int i = 0; f.timer->isActive(); ++i) {
            f.frame = geo::Rect(300 + i, 300, 200, 200);
            f.fire();
        }
        QCOMPARE(f.posts.size(), 1);
        QCOMPARE(f.posts.first().y, 400.0);
    }

    void userTakesOver()
    {
        // The second call settles the frame and posts, the third posts again, so before is 2.
        // After the 20 point nudge the next post puts the pointer back on the path, so the later
        // 30 point shift is measured by itself.
        GlideFixture f;
        f.frame = geo::Rect(1000, 500, 200, 200);
        f.glide->toWindow(WindowInfo{});
        f.fire();
        f.fire();
        f.fire();
        const int before = int(f.posts.size());
        f.pointer = f.pointer + geo::Point(20, 0); // jitter under 24 pt
        f.fire();
        QCOMPARE(f.posts.size(), before + 1);
        f.pointer = f.pointer + geo::Point(0, 30); // the user moves away
        f.fire();
        QCOMPARE(f.posts.size(), before + 1);
        QVERIFY(!f.glide->isActive());
    }

    // The frame is readable from the start in each row, so the switches alone decide between no
    // move, a warp straight to the centre and a single post in place of 18.
    void warpsOrJumpsOrStaysPut_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("trusted");
        QTest::addColumn<bool>("reduce");
        QTest::addColumn<int>("warps");
        QTest::addColumn<int>("posts");
        QTest::newRow("setting off") << false << true << false << 0 << 0;
        QTest::newRow("no access: warp") << true << false << false << 1 << 0;
        QTest::newRow("reduce motion: one move") << true << true << true << 0 << 1;
    }
    void warpsOrJumpsOrStaysPut()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, trusted);
        QFETCH(bool, reduce);
        QFETCH(int, warps);
        QFETCH(int, posts);
        GlideFixture f;
        f.enabled = enabled;
        f.trusted = trusted;
        f.reduce = reduce;
        f.frame = geo::Rect(1000, 500, 200, 200);
        f.glide->toApp(3);
        f.runOut();
        QCOMPARE(f.warps.size(), warps);
        QCOMPARE(f.posts.size(), posts);
        if (warps)
            QCOMPARE(f.warps.first(), geo::Point(1100, 600));
    }

    // A second request cancels the first: only the second window gets the pointer.
    void secondRequestCancelsTheFirst()
    {
        // The first glide has posted 2 moves when the second request comes. The second settles
        // anew and posts its full 18, which makes 20; a first glide still running would push the
        // count higher.
        GlideFixture f;
        f.frame = geo::Rect(1000, 500, 200, 200);
        f.glide->toWindow(WindowInfo{});
        f.fire();
        f.fire();
        f.fire();
        f.frame = geo::Rect(200, 700, 100, 100);
        f.glide->toWindow(WindowInfo{});
        const int before = int(f.posts.size());
        f.runOut();
        QCOMPARE(f.posts.last(), geo::Point(250, 750));
        QCOMPARE(f.posts.size(), before + Glide::steps);
    }
};

ONDREL_TEST(GlideTest)
#include "tst_glide.moc"
