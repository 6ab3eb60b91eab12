/*
 * Keeps encoded window pictures in memory and refreshes them in the background. request() queues
 * windows whose picture is too old; work() takes one list of capturable windows, and next() and
 * stored() then hand over to each other, one capture at a time, until the queue is empty.
 * Capturing and encoding run on a worker, while the queue and the maps are touched only on the
 * cache's own thread. image() and smallImage() decode on demand. While watching, app switches and
 * a timer feed request() through captureApp().
 */
#include "system/thumbnailcache.h"

#include "platform/permissions.h"
#include "platform/idletime.h"
#include "platform/monotonicclock.h"
#include "platform/preferences.h"
#include "platform/registry.h"
#include "platform/windowcapture.h"
#include "platform/workspace.h"
#include "ring/settings.h"
#include "ring/settingsschema.h"
#include "system/logging.h"
#include "system/thumbnailcodec.h"
#include "system/windowsource.h"

#include <QThread>

#include <algorithm>
#include <cmath>

namespace {

// "probeFreshFor": a number of seconds, read directly with no registered default.
std::optional<double> storedFreshFor()
{
    const QVariant value = platform::Preferences::standard().storedObject(QString::fromLatin1(Settings::probeFreshForKey));
    // A missing value, a Boolean or text gives none, and freshnessLimit() then uses the built-in
    // limit.
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::LongLong:
        return value.toDouble();
    default:
        return std::nullopt;
    }
}

} // namespace

ThumbnailCache::ThumbnailCache(Services services, QObject *parent) : QObject(parent), m_services(std::move(services))
{
    Services &s = m_services;
    if (!s.nowNs)
        s.nowNs = platform::monotonic::nanoseconds;
    if (!s.previewSize)
        s.previewSize = Settings::previewSize;
    if (!s.freshFor)
        s.freshFor = storedFreshFor;
    if (!s.showsThumbnails)
        s.showsThumbnails = Settings::showsThumbnails;
    if (!s.note)
        s.note = [](const QString &) {};
    // With the cache as the timer's context, a call still pending when it is destroyed does not
    // run.
    if (!s.schedule)
        s.schedule = [this](int ms, std::function<void()> then) { QTimer::singleShot(ms, this, std::move(then)); };
    if (!s.runOffMain) {
        // One worker, so captures never overlap; low priority, like other background work of the desktop.
        m_pool.setMaxThreadCount(1);
        m_pool.setThreadPriority(QThread::LowPriority);
        m_pool.setExpiryTimeout(30 * 1000);
        s.runOffMain = [this](Job job, std::function<void(std::optional<QByteArray>)> done) {
            m_pool.start([this, job = std::move(job), done = std::move(done)]() mutable {
                // Runs on the worker, so the job must not touch the cache's members; only its
                // result travels back through the event queue.
                std::optional<QByteArray> data = job();
                // Back on the main thread; dropped when the cache is gone by then.
                QMetaObject::invokeMethod(
                    this, [done = std::move(done), data = std::move(data)]() mutable { done(std::move(data)); },
                    Qt::QueuedConnection);
            });
        };
    }
    m_frontTimer.setInterval(frontRefreshMs);
    m_frontTimer.setTimerType(Qt::CoarseTimer);
    connect(&m_frontTimer, &QTimer::timeout, this, &ThumbnailCache::refreshFront);
}

ThumbnailCache::~ThumbnailCache()
{
    stopWatching();
    // The worker's closure posts its result through this object, so the object must outlive it.
    // Results already posted are discarded with the object.
    m_pool.waitForDone();
}

bool ThumbnailCache::hasPermission()
{
    return platform::permissions::windowCapture();
}

void ThumbnailCache::requestPermission()
{
}

QSize ThumbnailCache::captureSize(QSize window, double previewSize)
{
    if (window.width() <= 1 || window.height() <= 1)
        return {};
    const double target = std::max(2 * previewSize, double(minimumCaptureWidth));
    // Scales down to the target width, never up. With a target of 400, a 1600×900 window gives
    // 0.25 and 400×225, while a 300×200 window keeps its size.
    const double scale = std::min(target / window.width(), 1.0);
    const QSize size(int(std::floor(window.width() * scale)), int(std::floor(window.height() * scale)));
    // Rounding down can leave nothing of a very flat window: 4000×5 at 0.1 has height 0, and the
    // empty size makes next() skip it.
    return size.isEmpty() ? QSize() : size;
}

double ThumbnailCache::freshnessLimit() const
{
    return m_services.freshFor().value_or(freshnessLimitSeconds);
}

std::optional<qint64> ThumbnailCache::capturedAt(quint32 window) const
{
    const auto it = m_capturedAt.constFind(window);
    return it == m_capturedAt.cend() ? std::nullopt : std::optional(*it);
}

void ThumbnailCache::request(const QList<quint32> &windows, bool urgent)
{
    const qint64 now = m_services.nowNs();
    // The clock counts nanoseconds and the limit is in seconds. With a limit of 2 s, a picture 2.5
    // s old is stale and one exactly 2 s old is still fresh.
    const double limitNs = freshnessLimit() * 1e9;
    QList<quint32> stale;
    for (quint32 window : windows) {
        const std::optional<qint64> at = capturedAt(window);
        // Never captured counts as captured in the distant past.
        if ((!at || double(now - *at) > limitNs) && !stale.contains(window))
            stale << window;
    }
    if (stale.isEmpty())
        return;
    // Removing the windows first moves them instead of queuing them twice. With 1, 2, 3 queued, an
    // urgent request for 3, 4 gives 3, 4, 1, 2; one that is not urgent gives 1, 2, 3, 4.
    m_queue.removeIf([&](quint32 window) { return stale.contains(window); });
    m_queue = urgent ? stale + m_queue : m_queue + stale;
    if (m_working)
        return; // the running loop reaches the new windows
    // Set before work() is scheduled, so further requests in the meantime only add to the queue
    // and no second loop starts.
    m_working = true;
    m_services.schedule(0, [this] { work(); });
}

void ThumbnailCache::work()
{
    // One look at the windows serves the whole run, windows queued meanwhile included.
    platform::WindowCapture *capture = platform::serviceIfInstalled<platform::WindowCapture>();
    m_snapshot = capture ? capture->capturable() : QHash<quint32, QSize>{};
    if (!capture)
        qCWarning(lcSystem) << "thumbnails: no window capture installed";
    next();
}

void ThumbnailCache::next()
{
    platform::WindowCapture *capture = platform::serviceIfInstalled<platform::WindowCapture>();
    // Skips windows until one can be captured, starts that capture and returns; stored() calls
    // back in for the rest. Falling out of the loop ends the run.
    while (capture && !m_queue.isEmpty()) {
        const quint32 window = m_queue.takeFirst();
        const auto found = m_snapshot.constFind(window);
        // Not shown when the run began (minimized, on another desktop, gone, or new since).
        if (found == m_snapshot.cend())
            continue;
        const QSize pixels = captureSize(*found, m_services.previewSize());
        if (pixels.isEmpty())
            continue;
        // The job carries only the service, the window and the size, and not the cache, because it
        // runs on the worker. The second closure runs back on the cache's thread.
        m_services.runOffMain(
            [capture, window, pixels]() -> std::optional<QByteArray> {
                const std::optional<QImage> image = capture->capture(window, pixels);
                return image ? ThumbnailCodec::jpeg(*image) : std::nullopt;
            },
            [this, window](std::optional<QByteArray> data) { stored(window, std::move(data)); });
        return;
    }
    m_queue.clear(); // only when no capture service is installed
    m_snapshot.clear();
    m_working = false;
}

void ThumbnailCache::stored(quint32 window, std::optional<QByteArray> data)
{
    if (data) {
        // Stored even when the window was pruned meanwhile: its next request finds it fresh.
        m_stored.insert(window, *data);
        m_services.note(QStringLiteral("captured a thumbnail"));
        // Both decoded forms come from the old picture; left in place, they would be returned
        // instead of the new one.
        m_decoded.remove(window);
        m_decodedOrder.removeAll(window);
        m_small.remove(window);
        // The age counts from the arrival of the result. A failed capture leaves the old time, or
        // none, so the next request can try the window again.
        m_capturedAt.insert(window, m_services.nowNs());
        // Trimmed before the signal, so that listeners find the final set of pictures.
        trim();
        emit updated();
    } else {
        qCInfo(lcSystem) << "thumbnails: window" << window << "was not captured";
    }
    // Needed after a failure too: without it m_working would stay true and later requests would
    // wait in the queue for good.
    next();
}

void ThumbnailCache::trim()
{
    if (m_stored.size() <= picturesKept)
        return;
    QList<std::pair<quint32, qint64>> byAge;
    for (auto it = m_capturedAt.cbegin(); it != m_capturedAt.cend(); ++it)
        byAge.push_back({it.key(), it.value()});
    // Oldest first, so the first surplus entries are the ones to give up: two pictures over the
    // limit drop the two with the earliest capture times.
    std::stable_sort(byAge.begin(), byAge.end(), [](const auto &a, const auto &b) { return a.second < b.second; });
    QSet<quint32> keep;
    for (auto it = m_stored.cbegin(); it != m_stored.cend(); ++it)
        keep.insert(it.key());
    const qsizetype surplus = m_stored.size() - picturesKept;
    for (qsizetype i = 0; i < surplus && i < byAge.size(); ++i)
        keep.remove(byAge[i].first);
    prune(keep);
}

void ThumbnailCache::prune(const QSet<quint32> &keeping)
{
    // Every map loses the same windows, which keeps times and decoded pictures from outliving
    // their data. The queue is left alone, so a pruned window still waiting there is captured.
    const auto drop = [&](auto &map) { map.removeIf([&](const auto &it) { return !keeping.contains(it.key()); }); };
    drop(m_stored);
    drop(m_decoded);
    drop(m_small);
    drop(m_capturedAt);
    m_decodedOrder.removeIf([&](quint32 window) { return !keeping.contains(window); });
}

std::optional<QImage> ThumbnailCache::image(quint32 window)
{
    if (const auto it = m_decoded.constFind(window); it != m_decoded.cend())
        return *it;
    const auto data = m_stored.constFind(window);
    if (data == m_stored.cend())
        return std::nullopt;
    std::optional<QImage> image = ThumbnailCodec::decode(*data);
    if (!image) {
        qCWarning(lcSystem) << "thumbnails: stored picture of window" << window << "does not decode";
        return std::nullopt;
    }
    m_decoded.insert(window, *image);
    m_decodedOrder.removeAll(window);
    m_decodedOrder.append(window);
    // Just one full-size picture stays decoded: after image(5) and image(7) only 7 is held, and
    // asking for 5 decodes it again.
    while (m_decodedOrder.size() > 1)
        m_decoded.remove(m_decodedOrder.takeFirst());
    return image;
}

std::optional<QImage> ThumbnailCache::smallImage(quint32 window)
{
    if (const auto it = m_small.constFind(window); it != m_small.cend())
        return *it;
    const auto data = m_stored.constFind(window);
    if (data == m_stored.cend())
        return std::nullopt;
    std::optional<QImage> image = ThumbnailCodec::decodeSmall(*data);
    if (!image) {
        qCWarning(lcSystem) << "thumbnails: stored picture of window" << window << "does not decode";
        return std::nullopt;
    }
    // Small pictures have no limit of their own; they go when their stored picture is replaced or
    // pruned, or in releaseDecoded().
    m_small.insert(window, *image);
    return image;
}

void ThumbnailCache::releaseDecoded()
{
    // The encoded data and capture times stay, so a later image() decodes again without a new
    // capture.
    m_decoded.clear();
    m_decodedOrder.clear();
    m_small.clear();
}

std::pair<int, qint64> ThumbnailCache::storedSize() const
{
    qint64 bytes = 0;
    // Counts the encoded bytes only; decoded pictures are not included.
    for (const QByteArray &data : m_stored)
        bytes += data.size();
    return {int(m_stored.size()), bytes};
}

void ThumbnailCache::startWatching()
{
    if (m_watching)
        return;
    m_watching = true;
    // Tells this watch from earlier ones. If watching stops and starts again within the activation
    // delay, m_watching is true once more, but the old call carries the old number and is ignored.
    const int generation = ++m_watchGeneration;
    if (auto *workspace = platform::serviceIfInstalled<platform::Workspace>()) {
        m_watchers << connect(workspace, &platform::Workspace::applicationActivated, this,
                              [this, generation](const platform::RunningApp &app) {
                                  m_services.schedule(activationDelayMs, [this, generation, app] {
                                      if (m_watching && generation == m_watchGeneration)
                                          captureApp(app, false);
                                  });
                              });
        // An app that loses the front is captured without the delay and ahead of the queue.
        m_watchers << connect(workspace, &platform::Workspace::applicationDeactivated, this,
                              [this](const platform::RunningApp &app) { captureApp(app, true); });
    } else {
        qCWarning(lcSystem) << "thumbnails: no workspace to watch";
    }
    m_frontTimer.start();
}

void ThumbnailCache::stopWatching()
{
    if (!m_watching)
        return;
    // Delayed activation calls cannot be taken back, but they test this flag. Captures already
    // queued or running carry on.
    m_watching = false;
    for (const QMetaObject::Connection &c : std::as_const(m_watchers))
        disconnect(c);
    m_watchers.clear();
    m_frontTimer.stop();
}

void ThumbnailCache::refreshFront()
{
    auto *idle = platform::serviceIfInstalled<platform::IdleTime>();
    const std::optional<double> away = idle ? idle->secondsSinceInput() : std::nullopt;
    // Unknown counts as away: the refresh is a nicety, not worth a capture on a guess.
    if (!away || *away >= recentActivitySeconds)
        return;
    auto *workspace = platform::serviceIfInstalled<platform::Workspace>();
    if (!workspace)
        return;
    // A tick is only a request: windows whose picture is still fresh are passed over in request().
    if (const std::optional<platform::RunningApp> front = workspace->frontmostApplication())
        captureApp(*front, false);
}

void ThumbnailCache::captureApp(const platform::RunningApp &app, bool urgent)
{
    auto *workspace = platform::serviceIfInstalled<platform::Workspace>();
    // Leaves out apps that have ended or are hidden, those without the regular activation policy,
    // and this process itself.
    if (!workspace || workspace->isTerminated(app) || workspace->isHidden(app)
        || app.activationPolicy != platform::ActivationPolicy::Regular || app.pid == workspace->ownPid())
        return;
    if (!m_services.showsThumbnails() || !WindowSource::isTrusted())
        return;
    QList<quint32> windows;
    for (const WindowInfo &w : WindowSource::windows(app.pid))
        if (!w.isMinimized && w.id)
            windows << *w.id;
    if (!windows.isEmpty())
        request(windows, urgent);
}
