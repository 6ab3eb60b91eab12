#pragma once

#include "ring/ringitems.h"
#include "ring/settingsenums.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

class SettingsState;

// The edits of the Apps page and its sheets. The ring process edits the same two stored lists ("ringItems"
// and "pinnedApps") while the window is open, so every edit here is one locked read-modify-write of what is
// stored at that moment that applies just this edit, never a write of the window's copy; the copy is then
// read back. Icon files are let go only when no item stored after the edit names them.
class AppsModel final {
public:
    // `icons` fetches website icons and lets go of unused ones (RingItems::websiteIcons() for real).
    AppsModel(SettingsState &state, RingItems::IconService icons);

    // Ring items. `collection` names the collection whose members are edited; none for the top level.
    // Adding refuses an item whose id is already in that list (no message) and fetches a website's icon.
    bool add(const RingItem &item, const std::optional<QString> &collection = std::nullopt);
    void remove(const RingItem &item, const std::optional<QString> &collection = std::nullopt);
    // Moves the rows at `from` before the row at `to` (the list's length: to the end), as a drag reports it.
    void move(const QList<int> &from, int to, const std::optional<QString> &collection = std::nullopt);
    void rename(const QString &collection, const QString &name);
    // Stores a new, empty collection named "New Collection" at the end; its id.
    QString newCollection();
    // The Desktops item: on appends one at the end (unless there is one), off removes every one.
    static bool hasDesktops(const std::vector<RingItem> &items);
    void setDesktops(bool on);
    // Starts the icon fetch of a website whose icon was never looked for.
    void fetchIcon(const RingItem &item);
    // The members of a collection in the working copy; none when it is no longer there.
    std::optional<RingItem> collection(const QString &id) const;

    // Pinned apps and folders.
    void addPinned(const QList<QUrl> &urls);
    void removePinned(const QString &path);
    void movePinned(const QList<int> &from, int to);
    void importFromDock();
    // The app set changed: the first switch to the pinned set starts from the Dock's apps and folders.
    void appSetChanged(AppSet set);

    // The name a pinned row shows: the display name with a ".app" or ".desktop" suffix removed.
    static QString pinnedName(const QString &displayName);
    // The file item for a chosen file (display name, standardized path).
    static RingItem fileItem(const QUrl &url);

private:
    void reload();

    SettingsState &m_state;
    RingItems::IconService m_icons;
};
