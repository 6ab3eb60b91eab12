#pragma once

#include "ring/appicons.h"
#include "ring/ringapp.h"
#include "ring/settingsenums.h"

#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

// What the ring shows and in which order, the fixed apps of the Dock's tiles, and opening and activating
// apps. Stateless: every call reads the running apps, the preferences and the stored lists afresh.
namespace AppSource {

// One fixed app of the ring, running or not.
struct DockTile {
    std::optional<QString> bundleID;
    QUrl url; // the desktop entry's file URL
    QString name;
};

inline constexpr int maxApps = 24;
inline constexpr int maxOverflow = 20;

// The Dock's app tiles, in Dock order: the desktop's favourites bar (GNOME Shell's favourites) when it can
// be read, else the "com.apple.dock" domain of our Preferences folder; no domain means no tiles. Its folder
// tiles come from that domain alone.
std::vector<DockTile> dockTiles();
std::vector<QUrl> dockFolders();

struct Contents {
    std::vector<RingApp> apps;
    std::vector<RingApp> places;
};
Contents ringContents(AppSet set, bool places);
// The apps alone over the Dock's tiles (or none), whatever the app set.
std::vector<RingApp> ringApps(bool includePinned);
// The app order for given fixed tiles: the file manager, the tiles, then the other open apps oldest first.
std::vector<RingApp> ringApps(const std::vector<DockTile> &pinned);

// Brings the entry's app to the front, launching it when it does not run. Does nothing for an entry with
// neither a running app nor a URL.
void open(const RingApp &entry);
// Brings the running app to the front and calls `then` exactly once: at once, or when the workspace has
// opened the app (possibly before it is frontmost).
void activate(const platform::RunningApp &app, std::function<void()> then = {});

} // namespace AppSource
