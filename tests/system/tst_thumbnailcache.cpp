/*
 * Runs the thumbnail cache against fake platform services and drives its clock, worker and timers
 * by hand, so that each step of a capture can be stopped and inspected. A request puts window ids
 * in the queue and schedules the loop. Running the timers starts the loop, which takes a snapshot
 * of the windows on screen and hands over a capture job, and finishing that job delivers the
 * picture and lets the loop go on. A cache on the harness calls back into it, so the harness is
 * declared before the cache and outlives it. The JPEG coding is checked directly, and one test
 * uses the standard worker and the event loop.
 */
#include "system/thumbnailcache.h"

#include "platform/fake/fakeidletime.h"
#include "platform/fake/fakewindowcapture.h"
#include "platform/fake/fakedesktopserver.h"
#include "platform/fake/fakewindowserver.h"
#include "platform/fake/fakeworkspace.h"
#include "platform/registry.h"
#include "system/thumbnailcodec.h"

#include "testrunner.h"

#include <QFile>
#include <QTest>

using platform::ScopedService;

namespace {

// The cache's clock counts nanoseconds while the tests think in milliseconds: ms(5000) is 5 000
// 000 000.
constexpr qint64 ms(qint64 milliseconds)
{
    return milliseconds * 1000000;
}

// The cache's clock, worker and timers, run by the test.
struct Harness {
    // Starts at 100 s and moves only when a test adds to it, so the age of a picture is exactly
    // what the test says.
    qint64 now = ms(100000);
    double previewSize = 280;
    // Empty leaves the cache to its own default freshness; a value is in seconds.
    std::optional<double> freshFor;
    bool thumbnails = true;
    // Each job waits here with the callback that takes its result, so a test can act while a
    // capture is in flight.
    QList<std::pair<ThumbnailCache::Job, std::function<void(std::optional<QByteArray>)>>> jobs;
    QList<std::pair<int, std::function<void()>>> timers;
    int notes = 0;

    // The functions hold a pointer to this harness and read its fields at each call. A test can
    // therefore change a field after building the cache, but the harness must neither move nor be
    // destroyed while the cache may still call it.
    ThumbnailCache::Services services()
    {
        ThumbnailCache::Services s;
        s.nowNs = [this] { return now; };
        s.previewSize = [this] { return previewSize; };
        s.freshFor = [this] { return freshFor; };
        s.showsThumbnails = [this] { return thumbnails; };
        s.note = [this](const QString &) { ++notes; };
        s.runOffMain = [this](ThumbnailCache::Job job, std::function<void(std::optional<QByteArray>)> done) {
            jobs.push_back({std::move(job), std::move(done)});
        };
        // Here ms is the delay in plain milliseconds and hides the conversion function of the same
        // name.
        s.schedule = [this](int ms, std::function<void()> then) { timers.push_back({ms, std::move(then)}); };
        return s;
    }
    // Runs the timers that are due after `ms` (all with 0), in order, including those they schedule.
    void runTimers(int upToMs = 0)
    {
        // Delays are compared as they were given and never count down, and the clock stays where
        // it is. With timers of 0 and 1000, a call with 0 runs the first and leaves the second for
        // a call with 1000 or more.
        for (qsizetype i = 0; i < timers.size();) {
            if (timers[i].first <= upToMs) {
                // Taken off the list before it runs, because the callback may schedule another
                // timer and so change the list.
                auto then = timers.takeAt(i).second;
                then();
                // The callback may have changed the list, so the search starts again from the
                // front.
                i = 0;
            } else {
                ++i;
            }
        }
    }
    // Completes the capture in flight.
    bool finishJob()
    {
        if (jobs.isEmpty())
            return false;
        // Removed before it is completed, since the callback may lead to another job being queued.
        // The job itself runs here, on the test's own thread.
        auto [job, done] = jobs.takeFirst();
        done(job());
        return true;
    }
    // Starts the loop and captures everything queued.
    void drain()
    {
        runTimers();
        // A finished job may leave the loop waiting on a timer, so timers run after each one until
        // no job is left.
        while (finishJob())
            runTimers();
    }
};

// The ids in the order they were captured, which lets a test check the order as well as the set.
QList<quint32> captured(const platform::FakeWindowCapture &capture)
{
    QList<quint32> ids;
    for (const auto &[id, size] : capture.captures())
        ids << id;
    return ids;
}

} // namespace

class ThumbnailCacheTest final : public QObject {
    Q_OBJECT

    std::unique_ptr<platform::FakeWindowCapture> m_capture;
    // Refers to the fake above, so it has to go first: cleanup resets the two in that order, and
    // as the later member it is also destroyed first.
    std::unique_ptr<ScopedService<platform::WindowCapture>> m_captureGuard;

    void showWindows(std::initializer_list<quint32> ids)
    {
        // Replaces the whole set, so windows left out of the list are no longer on screen.
        m_capture->windows.clear();
        for (quint32 id : ids)
            m_capture->windows.insert(id, QSize(800, 600));
    }

private slots:
    void init()
    {
        // A new fake for each test and each data row, so captures and snapshots are counted from
        // zero.
        m_capture = std::make_unique<platform::FakeWindowCapture>();
        m_captureGuard = std::make_unique<ScopedService<platform::WindowCapture>>(*m_capture);
    }
    void cleanup()
    {
        m_captureGuard.reset();
        m_capture.reset();
    }

    // A picture comes back from its JPEG at its size and colour, and coding it loads Qt's JPEG plugin alone,
    // not the plugins of the formats the ring never reads (unless something before had them loaded).
    void jpegRoundTripWithItsPluginAlone()
    {
        const auto mapped = [] {
            QFile maps(QStringLiteral("/proc/self/maps"));
            return maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
        };
        // Read before the first coding, so that a plugin loaded earlier in the process is not held
        // against the codec.
        const QByteArray before = mapped();
        QImage picture(640, 400, QImage::Format_RGB32);
        picture.fill(QColor(0x20, 0x60, 0xc0));
        const std::optional<QByteArray> data = ThumbnailCodec::jpeg(picture);
        QVERIFY(data);
        const std::optional<QImage> back = ThumbnailCodec::decode(*data);
        QVERIFY(back);
        QCOMPARE(back->size(), picture.size());
        const QColor middle = back->pixelColor(320, 200);
        // JPEG is lossy, so each channel may be off by up to 4.
        QVERIFY2(qAbs(middle.red() - 0x20) <= 4 && qAbs(middle.green() - 0x60) <= 4 && qAbs(middle.blue() - 0xc0) <= 4,
                 qPrintable(middle.name()));
        QCOMPARE(ThumbnailCodec::decodeSmall(*data).value_or(QImage()).size(), QSize(320, 200));
        QVERIFY(!ThumbnailCodec::jpeg(QImage()));
        const QByteArray after = mapped();
        // Fails only for a plugin that is absent from the first reading and present in the second.
        for (const char *plugin : {"imageformats/libqtiff", "imageformats/libqwebp", "imageformats/libqmng",
                                   "imageformats/libqicns", "imageformats/libqtga", "imageformats/libqwbmp"})
            QVERIFY2(before.contains(plugin) || !after.contains(plugin), plugin);
    }

    void freshness_data()
    {
        QTest::addColumn<std::optional<double>>("freshFor");
        QTest::addColumn<int>("ageMs");
        QTest::addColumn<bool>("queued");
        QTest::newRow("2 s old is fresh") << std::optional<double>() << 2000 << false;
        // Pins the default limit from the inside: an age of exactly 3 s does not yet count as
        // stale.
        QTest::newRow("3 s old is still fresh") << std::optional<double>() << 3000 << false;
        QTest::newRow("3.5 s old is stale") << std::optional<double>() << 3500 << true;
        QTest::newRow("probeFreshFor 0: everything is stale") << std::optional<double>(0.0) << 1 << true;
        QTest::newRow("probeFreshFor 10: 5 s is fresh") << std::optional<double>(10.0) << 5000 << false;
    }
    void freshness()
    {
        QFETCH(std::optional<double>, freshFor);
        QFETCH(int, ageMs);
        QFETCH(bool, queued);
        Harness h;
        ThumbnailCache cache(h.services());
        showWindows({7});
        cache.request({7});
        h.drain();
        QVERIFY(cache.capturedAt(7));
        // Set only after the first capture, so it bears on the second request alone.
        h.freshFor = freshFor;
        h.now += ms(ageMs);
        cache.request({7});
        // No timer has run since the request, so a stale window is still in the queue and has not
        // yet been taken by the loop.
        QCOMPARE(cache.queue().contains(7), queued);
        QCOMPARE(cache.isWorking(), queued);
    }

    void queueReordering_data()
    {
        QTest::addColumn<bool>("urgent");
        QTest::addColumn<QList<quint32>>("queue");
        // Both asked-for windows go to the front as given, 3 then 1, and 1 leaves its old place,
        // so 2 comes last.
        QTest::newRow("urgent: stale ones first, in the order given") << true << QList<quint32>{3, 1, 2};
        // Window 1 does not keep its place: it is taken out and added again after 3, behind 2.
        QTest::newRow("not urgent: after what remains") << false << QList<quint32>{2, 3, 1};
    }
    void queueReordering()
    {
        // The queue holds A (1) and B (2); C (3) and A are asked for.
        QFETCH(bool, urgent);
        QFETCH(QList<quint32>, queue);
        Harness h;
        ThumbnailCache cache(h.services());
        cache.request({1, 2});
        QCOMPARE(cache.queue(), (QList<quint32>{1, 2}));
        cache.request({3, 1}, urgent);
        QCOMPARE(cache.queue(), queue);
        QCOMPARE(h.timers.size(), 1); // one loop
    }

    void loopServesLaterRequestsFromItsSnapshot()
    {
        Harness h;
        ThumbnailCache cache(h.services());
        showWindows({1, 2, 3});
        cache.request({1});
        // Starts the loop, which takes its one snapshot and sends off the capture of 1.
        h.runTimers();
        QCOMPARE(m_capture->snapshots, 1);
        // While 1 is being captured, 2 is asked for, and 4 appears on screen (not in the snapshot).
        m_capture->windows.insert(4, QSize(800, 600));
        cache.request({2, 4});
        QVERIFY(h.timers.isEmpty()); // no second loop
        // Window 2 was in the snapshot and is captured. Window 4 is dropped from the queue without
        // a picture, and without a second snapshot being taken for it.
        while (h.finishJob())
            h.runTimers();
        QCOMPARE(captured(*m_capture), (QList<quint32>{1, 2}));
        QCOMPARE(m_capture->snapshots, 1);
        QVERIFY(!cache.isWorking());
        QVERIFY(!cache.capturedAt(4));
    }

    void windowsPassedOverKeepTheirOlderPicture()
    {
        Harness h;
        ThumbnailCache cache(h.services());
        showWindows({1, 2});
        cache.request({1, 2});
        h.drain();
        const qint64 first = *cache.capturedAt(1);
        // Beyond the default freshness, so both windows are queued again rather than skipped.
        h.now += ms(5000);
        // 1 is no longer shown (minimized, another desktop), 2 fails to capture: both keep what they had.
        m_capture->windows.remove(1);
        m_capture->failing << 2;
        int updates = 0;
        QObject::connect(&cache, &ThumbnailCache::updated, [&] { ++updates; });
        cache.request({1, 2});
        h.drain();
        QCOMPARE(updates, 0);
        QCOMPARE(*cache.capturedAt(1), first);
        QVERIFY(cache.image(2));
        cache.request({1, 2});
        // A window passed over or failing keeps its old capture time too, so the next request
        // tries it again.
        QCOMPARE(cache.queue(), (QList<quint32>{1, 2})); // still stale
    }

    void captureSizes_data()
    {
        QTest::addColumn<double>("preview");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QSize>("pixels");
        // The target width is twice the preview but at least 640: 280 doubles to 560, so 640
        // applies, and 1600 × 1000 becomes 640 × 400.
        QTest::newRow("preview 280 gives the 640 minimum") << 280.0 << QSize(1600, 1000) << QSize(640, 400);
        QTest::newRow("preview 500 gives 1000") << 500.0 << QSize(2000, 1000) << QSize(1000, 500);
        QTest::newRow("narrower window at its own width") << 280.0 << QSize(400, 300) << QSize(400, 300);
        // 333 × 640 / 1000 is 213.12, which gives a height of 213.
        QTest::newRow("fractions cut toward zero") << 280.0 << QSize(1000, 333) << QSize(640, 213);
        QTest::newRow("1 pixel wide: none") << 280.0 << QSize(1, 300) << QSize();
        QTest::newRow("1 pixel high: none") << 280.0 << QSize(300, 1) << QSize();
    }
    void captureSizes()
    {
        QFETCH(double, preview);
        QFETCH(QSize, window);
        QFETCH(QSize, pixels);
        QCOMPARE(ThumbnailCache::captureSize(window, preview), pixels);

        // And the loop asks the capture for exactly that.
        Harness h;
        h.previewSize = preview;
        ThumbnailCache cache(h.services());
        m_capture->windows.insert(9, window);
        cache.request({9});
        h.drain();
        // The empty size of the last two rows means that the window must never reach the capture.
        if (pixels.isEmpty())
            QVERIFY(m_capture->captures().isEmpty());
        else
            QCOMPARE(m_capture->captures().value(0).second, pixels);
    }

    void trimKeepsTheNewest120WithAllTheirForms()
    {
        Harness h;
        ThumbnailCache cache(h.services());
        for (quint32 id = 1; id <= 121; ++id)
            m_capture->windows.insert(id, QSize(100, 80));
        // One window at a time with the clock moved 10 ms between them, so that no two share a
        // capture time and window 1 is clearly the oldest.
        for (quint32 id = 1; id <= 120; ++id) {
            cache.request({id});
            h.drain();
            h.now += ms(10);
        }
        QCOMPARE(cache.storedSize().first, 120);
        // Makes the small and the full-size decoded forms of window 1, so that the trim has all of
        // them to drop.
        QVERIFY(cache.smallImage(1));
        QVERIFY(cache.image(1));
        cache.request({121});
        h.drain();
        QCOMPARE(cache.storedSize().first, 120);
        QVERIFY(!cache.capturedAt(1));
        QVERIFY(!cache.hasSmallImage(1));
        // Window 1 was the only one decoded at full size, so an empty list shows that this form
        // went with its JPEG.
        QVERIFY(cache.decodedWindows().isEmpty());
        QVERIFY(!cache.image(1));
        QVERIFY(cache.capturedAt(2));
        QVERIFY(cache.image(121));
        QVERIFY(cache.storedSize().second > 0);
        // One note for each of the 121 runs of the loop, each of which captured one window.
        QCOMPARE(h.notes, 121);
    }

    void onlyTheLastFullSizePictureStaysDecoded()
    {
        Harness h;
        ThumbnailCache cache(h.services());
        showWindows({1, 2});
        cache.request({1, 2});
        h.drain();
        QVERIFY(cache.image(1));
        QCOMPARE(cache.decodedWindows(), (QList<quint32>{1}));
        QVERIFY(cache.image(2));
        QCOMPARE(cache.decodedWindows(), (QList<quint32>{2}));
        QVERIFY(cache.image(1));
        QCOMPARE(cache.decodedWindows(), (QList<quint32>{1}));
        QVERIFY(!cache.image(99)); // nothing stored: nothing, at once
        // Drops the decoded picture only: both JPEGs stay stored and can be decoded again.
        cache.releaseDecoded();
        QVERIFY(cache.decodedWindows().isEmpty());
        QCOMPARE(cache.storedSize().first, 2);
    }

    void smallPictureFitsIn320()
    {
        Harness h;
        ThumbnailCache cache(h.services());
        m_capture->windows.insert(5, QSize(2000, 1000));
        h.previewSize = 640; // target 1280: captured 1280 × 640
        cache.request({5});
        h.drain();
        QCOMPARE(cache.image(5)->size(), QSize(1280, 640));
        QCOMPARE(cache.smallImage(5)->size(), QSize(320, 160));
        QVERIFY(cache.hasSmallImage(5));
        // A new capture drops the decoded forms.
        h.now += ms(5000);
        cache.request({5});
        h.drain();
        QVERIFY(!cache.hasSmallImage(5));
        QVERIFY(cache.decodedWindows().isEmpty());
    }

    void pruneForgetsOthersButLeavesTheQueue()
    {
        Harness h;
        ThumbnailCache cache(h.services());
        showWindows({1, 2, 3});
        cache.request({1, 2});
        h.drain();
        // Left waiting in the queue with no picture stored, so the prune meets a request that is
        // still pending.
        cache.request({3});
        cache.prune({1, 3});
        QVERIFY(cache.capturedAt(1));
        QVERIFY(!cache.capturedAt(2));
        QCOMPARE(cache.queue(), (QList<quint32>{3}));
        h.drain();
        QVERIFY(cache.capturedAt(3));
    }

    void storedPictureIsJpegOfTheWindow()
    {
        Harness h;
        ThumbnailCache cache(h.services());
        m_capture->windows.insert(4, QSize(300, 200));
        m_capture->colours.insert(4, QColor(200, 30, 40));
        cache.request({4});
        h.drain();
        const QImage image = *cache.image(4);
        const QColor centre = image.pixelColor(150, 100);
        QVERIFY2(qAbs(centre.red() - 200) < 8 && qAbs(centre.green() - 30) < 8 && qAbs(centre.blue() - 40) < 8,
                 qPrintable(centre.name()));
    }

    void watcherCapturesDeactivatedAtOnceAndActivatedLater()
    {
        Harness h;
        platform::FakeWorkspace workspace;
        platform::FakeWindowServer server;
        ScopedService<platform::Workspace> ws(workspace);
        ScopedService<platform::WindowServer> ss(server);
        workspace.running = {platform::FakeWorkspace::app(10, "a"), platform::FakeWorkspace::app(20, "b")};
        const auto window = [](quint32 id, qint32 pid, bool minimized = false) {
            platform::WindowServer::Window w;
            w.id = id;
            w.pid = pid;
            w.isMinimized = minimized;
            w.frame = geo::Rect(0, 0, 400, 300);
            return w;
        };
        // Window 2 belongs to app 10 but is minimized, so it must stay out of the queue when that
        // app is captured.
        server.list = {window(1, 10), window(2, 10, true), window(3, 20)};
        workspace.frontmostPid = 10;

        ThumbnailCache cache(h.services());
        cache.startWatching();
        // A capture in flight keeps the loop busy, so that the queue can be seen.
        m_capture->windows.insert(9, QSize(400, 300));
        cache.request({9});
        // The loop takes 9 off the queue and waits for its job, which stays unfinished, so the
        // queue below holds only what the activations add.
        h.runTimers();
        QVERIFY(cache.isWorking());
        // App 10 gives way to app 20: 10's unminimized window at the front now, 20's at the back after 1 s.
        workspace.activateApp(20);
        QCOMPARE(cache.queue(), (QList<quint32>{1}));
        // Runs only what is due at once, showing that window 3 waits for the activation delay.
        h.runTimers(0);
        QCOMPARE(cache.queue(), (QList<quint32>{1}));
        h.runTimers(ThumbnailCache::activationDelayMs);
        QCOMPARE(cache.queue(), (QList<quint32>{1, 3}));

        // Never: a hidden app, an accessory app, this process, or with thumbnails off.
        const auto queuedFor = [&](const platform::RunningApp &app) {
            // Empties the queue left by the check before, then forgets the stored pictures, so
            // that an empty queue afterwards can only mean the app was refused.
            h.drain();
            cache.prune({});
            cache.captureApp(app, true);
            return !cache.queue().isEmpty();
        };
        // The same app is accepted first, so that the refusal after hiding it is due to the
        // hiding.
        QVERIFY(queuedFor(workspace.running[0]));
        QVERIFY(workspace.hide(workspace.running[0]));
        QVERIFY(!queuedFor(workspace.running[0]));
        platform::RunningApp accessory = workspace.running[1];
        accessory.activationPolicy = platform::ActivationPolicy::Accessory;
        QVERIFY(!queuedFor(accessory));
        // Gives this process a window of its own, so that the refusal comes from its process id
        // and not from having nothing to capture.
        server.list << window(4, workspace.pid);
        platform::RunningApp self = workspace.running[1];
        self.pid = workspace.pid;
        QVERIFY(!queuedFor(self));
        h.thumbnails = false;
        QVERIFY(!queuedFor(workspace.running[1]));
        h.thumbnails = true;
        // Accepted again once thumbnails are back on: the setting is read at each call.
        QVERIFY(queuedFor(workspace.running[1]));

        // Stopped: nothing more, not even an activation delay already under way.
        h.drain();
        cache.prune({});
        // Keeps the loop busy once more, so that window 3 stays visible in the queue.
        cache.request({9});
        h.runTimers(0);
        workspace.activateApp(10); // 20 gives way: its window 3 at once
        cache.stopWatching();
        h.runTimers(ThumbnailCache::activationDelayMs);
        // Window 3, queued before the stop, stays; window 1 of app 10 was still waiting for its
        // delay and is never added.
        QCOMPARE(cache.queue(), (QList<quint32>{3}));
    }

    void frontRefreshOnlyWhileTheUserIsActive()
    {
        Harness h;
        platform::FakeWorkspace workspace;
        platform::FakeWindowServer server;
        platform::FakeIdleTime idle;
        ScopedService<platform::Workspace> ws(workspace);
        ScopedService<platform::WindowServer> ss(server);
        ScopedService<platform::IdleTime> is(idle);
        workspace.running = {platform::FakeWorkspace::app(10, "a")};
        workspace.frontmostPid = 10;
        platform::WindowServer::Window w;
        w.id = 1;
        w.pid = 10;
        server.list = {w};
        ThumbnailCache cache(h.services());
        // Too long without input to count as active, while the 12 s further down is short enough.
        idle.seconds = 45;
        cache.refreshFront();
        QVERIFY(!cache.isWorking());
        // An unknown idle time counts as not active, so nothing is captured.
        idle.seconds = std::nullopt;
        cache.refreshFront();
        QVERIFY(!cache.isWorking());
        idle.seconds = 12;
        cache.refreshFront();
        QCOMPARE(cache.queue(), (QList<quint32>{1}));
    }

    void realWorkerDeliversOnTheMainThread()
    {
        // The standard worker: the capture runs on another thread and the picture arrives in the event loop.
        ThumbnailCache::Services s;
        // The clock, the worker and the timers are left unset here, so the cache uses its own.
        s.showsThumbnails = [] { return true; };
        s.freshFor = [] { return std::optional<double>(); };
        ThumbnailCache cache(s);
        showWindows({11});
        int updates = 0;
        QObject::connect(&cache, &ThumbnailCache::updated, [&] { ++updates; });
        cache.request({11});
        // Runs the event loop while it waits, which the delivery from the other thread needs.
        QTRY_COMPARE(updates, 1);
        QVERIFY(cache.image(11));
        // The loop may still be finishing when the picture arrives, so its end is waited for as
        // well.
        QTRY_VERIFY(!cache.isWorking());
    }
};

ONDREL_TEST(ThumbnailCacheTest)
#include "tst_thumbnailcache.moc"
