#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QThreadPool>
#include <QTimer>

#include <functional>
#include <optional>

namespace platform {
struct RunningApp;
}

// Pictures of other apps' windows for the window chips, kept as JPEG in memory under the window's number.
// Windows are captured one at a time on a worker thread (capture and encoding both off the main thread);
// everything else happens on the main thread. Pictures are decoded on demand: one full-size picture at a
// time, and small ones that stay until the ring closes. The cache keeps at most 120 pictures and refreshes
// itself in the background once watching: when an app stops being frontmost, a second after an app becomes
// frontmost, and every 30 s for the frontmost app while the user is active.
//
// One instance serves the ring process; the shell makes it and calls startWatching(), the controller hands
// image() and smallImage() to the ring view, calls request() when it loads and fans out windows, prune()
// with the windows it loaded, and releaseDecoded() when the ring closes.
class ThumbnailCache final : public QObject {
    Q_OBJECT
public:
    // One capture and its encoding, run off the main thread: the JPEG data, or none.
    using Job = std::function<std::optional<QByteArray>()>;
    // Runs a job off the main thread and hands its result to `done` on the main thread.
    using Runner = std::function<void(Job job, std::function<void(std::optional<QByteArray>)> done)>;
    // Runs `then` on the main thread `ms` milliseconds from now.
    using Scheduler = std::function<void(int ms, std::function<void()> then)>;

    // The cache's collaborators; an empty field takes the standard one.
    struct Services {
        std::function<qint64()> nowNs;                   // a monotonic clock, in nanoseconds
        std::function<double()> previewSize;             // the preview width in points (Settings::previewSize)
        std::function<std::optional<double>()> freshFor; // the "probeFreshFor" override of the freshness limit
        std::function<bool()> showsThumbnails;           // Settings::showsThumbnails
        std::function<void(const QString &)> note;       // the memory log; nothing by default
        Runner runOffMain;                               // a worker thread of the cache's own, low priority
        Scheduler schedule;                              // QTimer::singleShot
    };

    static constexpr double freshnessLimitSeconds = 3.0;
    static constexpr int picturesKept = 120;
    static constexpr int minimumCaptureWidth = 640;
    static constexpr int activationDelayMs = 1000;
    static constexpr int frontRefreshMs = 30 * 1000;
    static constexpr double recentActivitySeconds = 30.0;

    explicit ThumbnailCache(Services services = {}, QObject *parent = nullptr);
    ~ThumbnailCache() override;

    // Whether window pictures may be captured (platform::permissions::windowCapture); never prompts.
    static bool hasPermission();
    // Asks for that permission: nothing to ask on X11.
    static void requestPermission();


    // Queues the windows whose picture is older than the freshness limit (3 s, or "probeFreshFor"): urgent
    // ones at the front, others at the back, and starts capturing when idle. Returns at once.
    void request(const QList<quint32> &windows, bool urgent = false);
    // The full-size picture, decoded now when it is not the one decoded last; none without a picture.
    std::optional<QImage> image(quint32 window);
    // The picture at most 320 pixels on its longest side, made once and kept; none without a picture.
    std::optional<QImage> smallImage(quint32 window);
    // Forgets every decoded picture; the JPEG data stays.
    void releaseDecoded();
    // Forgets everything about every window not in `keeping`. Queued windows stay queued.
    void prune(const QSet<quint32> &keeping);
    // The number of stored pictures and the sum of their sizes in bytes.
    std::pair<int, qint64> storedSize() const;

    // Starts the background refresh (app activation and deactivation, the periodic front-app refresh);
    // stopWatching() ends it. Calling either twice changes nothing.
    void startWatching();
    void stopWatching();
    bool isWatching() const { return m_watching; }

    // Captures the unminimized windows of a running app, unless it has ended, is hidden, is not a regular
    // app, is this process, or thumbnails are off or windows cannot be read.
    void captureApp(const platform::RunningApp &app, bool urgent);
    // The periodic step: the frontmost app's windows, when the user was active in the last 30 s.
    void refreshFront();

    // The size a window of `window` pixels is captured at: as wide as the larger of twice the preview
    // size and 640, never wider than the window, keeping its proportions; empty for a window too small.
    static QSize captureSize(QSize window, double previewSize);

    // The state, for tests and the memory probe.
    const QList<quint32> &queue() const { return m_queue; }
    bool isWorking() const { return m_working; }
    // When the window's picture was taken, on the cache's clock (nanoseconds).
    std::optional<qint64> capturedAt(quint32 window) const;
    QList<quint32> decodedWindows() const { return m_decodedOrder; }
    bool hasSmallImage(quint32 window) const { return m_small.contains(window); }

signals:
    // A new picture was stored (main thread); image() already returns it.
    void updated();

private:
    void work();
    void next();
    void stored(quint32 window, std::optional<QByteArray> data);
    void trim();
    double freshnessLimit() const;

    Services m_services;
    QThreadPool m_pool;
    QHash<quint32, QByteArray> m_stored;
    QHash<quint32, QImage> m_decoded;
    QList<quint32> m_decodedOrder;
    QHash<quint32, QImage> m_small;
    QHash<quint32, qint64> m_capturedAt;
    QList<quint32> m_queue;
    QHash<quint32, QSize> m_snapshot; // the windows that could be captured when the running loop began
    bool m_working = false;

    bool m_watching = false;
    int m_watchGeneration = 0; // delayed captures of an earlier watch do not run after stopWatching()
    QList<QMetaObject::Connection> m_watchers;
    QTimer m_frontTimer;
};
