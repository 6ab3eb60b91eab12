#pragma once

#include "ring/iconfetcher.h"
#include "ring/ringitem.h"
#include "ring/ringitems.h"

#include <QFuture>
#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

// The icons of website items: fetched once per host, kept as 256 × 256 PNG tiles in the Icons folder,
// recorded in the items' "icon" field, and deleted when no item uses them any more.
//
// Fetches run on worker threads; everything else here belongs to the main thread.
namespace RingItems {

// The tile's file name for a site: its host (else "site") with every character outside letters, digits,
// "." and "-" replaced by "-", then ".png". Items on one host share the file.
// (The other overload, iconFile(name), gives the path of a stored name in the Icons folder.)
QString iconFile(const QUrl &site);

// Finds, draws and saves the icon of a site. The future finishes on the main thread with the tile's file
// name, or nothing when no usable icon was found or the tile could not be written; the picture cache's
// entry of that name has been dropped by then. Fetches run in parallel.
QFuture<std::optional<QString>> fetchIcon(const QUrl &site, const IconFetchLimits &limits = {});

// Gives every stored website item (top level and direct members) whose icon was never looked for either the
// tile a sibling on its host already saved, or a fetch, once per item for the life of the process.
void fillMissingIcons();
// The ids fillMissingIcons() has started fetches for.
const QSet<QString> &fetching();

// Records `name` as the icon of every top-level item with `id` and of every direct member with it, in one
// locked read-modify-write of the stored list.
void setIcon(const QString &name, const QString &id);

// Deletes the tile of `gone` when no item of `keeping` (nor a direct member of one) uses the same name.
void forgetIcon(const RingItem &gone, const std::vector<RingItem> &keeping);

// Fetching and forgetting for the item edits that take an IconService (adding a dropped website, removing
// an item).
IconService websiteIcons();

} // namespace RingItems
