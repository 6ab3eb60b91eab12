#pragma once

#include "system/windowinfo.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QUrl>

#include <functional>
#include <memory>

// The background loads that feed the fan-outs of the open ring: the windows and window counts of its apps,
// the apps on each Desktop, and a folder's newest items. Each runs off the
// main thread and hands its result back to the main thread, where it is applied only while the opening
// that asked is still the current one: the window and folder loads carry the session number, which
// every window load and every close raises; the Desktops load carries its own number. Results of an
// opening that has gone are dropped; a folder's listing is still kept for the next time.
class FanOutLoads final {
public:
    // Runs `background` on a worker thread, then `main` on the main thread. `urgent`: the highest priority
    // (windows), else user-initiated (Desktops and folders).
    using Runner = std::function<void(std::function<void()> background, std::function<void()> main, bool urgent)>;
    // The thread pool and the main thread's event loop.
    static Runner standardRunner();

    struct WindowLoad {
        QHash<qint32, QList<WindowInfo>> windows;
        QHash<qint32, int> counts;
    };
    // An empty source answers nothing.
    struct Sources {
        std::function<WindowLoad(const QList<qint32> &pids, bool trusted)> windows; // callable from any thread
        std::function<QHash<qint64, QList<qint32>>()> appsBySpace;                  // callable from any thread
        std::function<QList<QUrl>(const QUrl &folder, int limit)> recentItems;       // callable from any thread
    };

    // `isOpen`: whether the ring is shown now (a result for a hidden ring is dropped). `session`: the
    // owner's session number, which the window loads raise and the owner raises when the ring closes.
    FanOutLoads(Sources sources, std::function<bool()> isOpen, int &session, Runner runner = standardRunner());
    ~FanOutLoads();

    int session() const { return m_session; }
    // A new filling: folders may be read once again.
    void newOpening() { m_foldersLoading.clear(); }

    // Raises the session, then lists windows; `apply` gets them while the session stands.
    void loadWindows(const QList<qint32> &pids, bool trusted, std::function<void(WindowLoad)> apply);
    void loadDesktopApps(std::function<void(QHash<qint64, QList<qint32>>)> apply);
    // Reads the folder once per opening. `arrived(same)` runs when the listing came back while the session
    // stands; `same` tells that it equals what was cached. The cache is updated in any case.
    void loadFolder(const QUrl &folder, std::function<void(bool same)> arrived);

    // The newest items listed for each folder, kept for the program's life (shared by every controller).
    struct FolderCache {
        QHash<QUrl, QList<QUrl>> items;
    };
    static FolderCache &folders();

private:
    // The one shape of every load: `compute` runs through the runner, `settle` turns its result into what
    // `apply` takes on the main thread (every result, a late one too), and `apply` runs only while the
    // controller lives, `counter` still reads what it read here and the ring is open.
    using Counter = int (FanOutLoads::*)() const;
    template <typename Compute, typename Settle, typename Apply>
    void start(Counter counter, bool urgent, Compute compute, Settle settle, Apply apply);
    int desktopsLoad() const { return m_desktopsLoad; }

    Sources m_sources;
    std::function<bool()> m_isOpen;
    Runner m_runner;
    int &m_session;
    int m_desktopsLoad = 0;
    QSet<QUrl> m_foldersLoading;
    // Held weakly by the main-thread halves, so a result for a destroyed controller does nothing.
    std::shared_ptr<FanOutLoads *> m_self;
};
