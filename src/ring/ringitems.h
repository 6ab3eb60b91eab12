#pragma once

#include "ring/ringitem.h"

#include <QIcon>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

class QPainter;
class QRectF;

// The user's ring items: the stored list under "ringItems" (Settings::ringItemsKey) in the application's domain (a JSON array as
// data), its reads, its edits, and the items' icons and actions.
//
// Nothing is cached but pictures: every read decodes the stored list afresh, and every edit is one locked
// read-modify-write of the whole list (platform::Preferences::edit), so the ring process and the Settings
// window never lose each other's edit. Elements that this build cannot read are kept and written back.
namespace RingItems {

// Reads.
std::vector<RingItem> all();
// What the ring shows: items whose file exists, collections reduced to members whose file exists.
std::vector<RingItem> effective();
std::vector<RingItem> collections();

// Writes the whole list (the Settings window saving its copy). Elements that could not be read stay stored
// after it. Returns false when the store could not be written.
[[nodiscard]] bool setAll(const std::vector<RingItem> &items);
// Locked read-modify-write of the list: `change` edits the latest stored items in place; the list is written
// when it changed. Returns false when the store could not be written or the stored value is not a list this
// build understands (it is then left as it is). `change` must not read the store: its lock is held.
bool edit(const std::function<void(std::vector<RingItem> &)> &change);

// What the edits that add a website or remove items do about icons: the callers pass websiteIcons()
// (websiteicons.cpp); an empty service fetches and deletes nothing.
struct IconService {
    // Lets go of the icon files of `gone` that no item of `keeping` uses.
    std::function<void(const RingItem &gone, const std::vector<RingItem> &keeping)> forgetIcon;
    // Fetches the icon of a website just added and stores the result on the items with its id.
    std::function<void(const RingItem &website)> fetchAndSetIcon;
};

// Edits, by item id. A collection id that names no top-level item means the top level, except for
// `remove`, which then removes nothing (see ringitems.cpp).
void add(const RingItem &item, const std::optional<QString> &collection = std::nullopt);
// Removes the item and lets `icons` forget the icon files of it and its members that nothing else uses.
void remove(const RingItem &item, const std::optional<QString> &collection, const IconService &icons);
void move(const RingItem &item, const std::optional<QString> &from, const std::optional<QString> &to,
          const std::optional<QString> &before);
void reorder(const QStringList &ids);
void rename(const RingItem &item, const QString &name);
// Adds what was dropped on the ring: a file or, for a web address, a website whose icon `icons` fetches.
void addDropped(const QUrl &url, const std::optional<QString> &collection, const IconService &icons);
// The most items one drop adds: as many as the ring has slots. A larger drop adds its first ones.
inline constexpr int maxDroppedItems = 24;
// Adds the first maxDroppedItems of the dropped URLs, as addDropped() does one, in one edit of the list.
// Returns how many URLs were left out.
qsizetype addDropped(const QList<QUrl> &urls, const std::optional<QString> &collection, const IconService &icons);

// The address in typed, pasted or dropped text; `strict` demands an explicit http or https scheme.
std::optional<QUrl> websiteURL(const QString &text, bool strict);
// The host (else the whole address) without "www.".
QString defaultName(const QUrl &url);

// Icons (itemicons.cpp).
QIcon icon(const RingItem &item);
// $XDG_DATA_HOME/ondrel/Icons; only built, created when the first icon is written.
QString iconsFolder();
// The path of an icon file in the Icons folder, or none when `name` is not a plain file name (stored names
// are outside input: "../x", "/etc/x", "a/b" and "." never leave the folder).
std::optional<QString> iconFile(const QString &name);
// The 256 by 256 pixel canvas of item tiles; `draw` paints into the 128 by 128 point rectangle.
QImage bitmapIcon(const std::function<void(QPainter &, const QRectF &)> &draw);
QIcon letterTile(const QString &name, const QString &colorKey);
QIcon collectionTile(const RingItem &collection);
int cachedTileCount();
// Drops a saved icon from the picture cache (the website icons call it when they delete or rewrite a file).
void forgetCachedIcon(const QString &fileName);

// Letter-tile rules, exposed for their tests.
QString tileLetter(const QString &name);
int tileColorIndex(const QString &colorKey);
quint32 tileColor(int index);

// Actions (itemicons.cpp).
void open(const RingItem &item);
void runShortcut(const QString &name, const QList<QUrl> &input);
void editShortcut(const QString &name);
QStringList shortcutNames();
// The argument vector of the Shortcuts tool for running a shortcut with input files.
QStringList shortcutRunArguments(const QString &name, const QList<QUrl> &input);
// Parses the tool's listing: lines, empty ones dropped, natural order.
QStringList parseShortcutList(const QByteArray &output);

} // namespace RingItems
