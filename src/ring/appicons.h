#pragma once

#include <QIcon>
#include <QList>
#include <QUrl>

// App, folder and file icons for the ring's entries, and the newest files of a folder.
namespace AppSource {

// The icon of the file at the URL's path, from one of two caches keyed by the path as given: app icons
// (desktop entries, kept for the life of the process) and file icons (everything else, dropped by
// forgetFileIcons when the ring closes). Always an icon.
QIcon icon(const QUrl &url);
void forgetFileIcons();

struct IconCounts {
    int apps = 0;
    int files = 0;
};
IconCounts cachedIconCount();

// At most `limit` of the folder's visible entries, newest first by the date they were added to the folder,
// else their modification date, else the distant past (stable for equal dates). Empty on any failure.
// Touches no shared state; runs on any thread.
QList<QUrl> recentItems(const QUrl &folder, int limit);

} // namespace AppSource
