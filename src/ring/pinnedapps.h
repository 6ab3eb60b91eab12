#pragma once

#include "ring/appsource.h"

#include <QStringList>
#include <QUrl>

#include <vector>

// The program's own list of fixed apps and folders: standardized paths under "pinnedApps" (Settings::pinnedAppsKey) in the
// application's domain, in ring order. An element ending in ".desktop" is an app, every other a folder.
// Stateless: every read goes to the store, every edit is one locked read-modify-write of the whole list, so
// the ring and the Settings window never lose each other's change.
namespace PinnedApps {

// The stored list; empty when missing or not an array of text.
QStringList paths();
void setPaths(const QStringList &paths);

bool contains(const QUrl &url);
void add(const QUrl &url);
void remove(const QUrl &url);
// Rewrites the list from a ring order in which `moved`, from elsewhere, was placed: it joins at its place,
// no other unpinned entry joins.
void reorder(const QStringList &order, const QString &moved);
// Rewrites the list after `moved` was moved on the ring: it and everything ahead of it become pinned.
void arrange(const QStringList &order, const QString &moved);
void importFromDock();

std::vector<AppSource::DockTile> appTiles();
std::vector<QUrl> folders();
// Whether the URL is one of the ring's fixed entries under the current app set.
bool shows(const QUrl &url);
// Switches the app set from the Dock to the pinned list, copying the Dock in first. True when it switched.
bool adopt();

// The standardized paths of the Dock's app tiles, then of its folders.
QStringList dockPaths();

} // namespace PinnedApps
