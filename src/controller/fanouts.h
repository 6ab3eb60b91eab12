#pragma once

#include "platform/workspace.h"
#include "ring/ringapp.h"
#include "ring/settingsenums.h"
#include "ringview/chips/windowchip.h"

#include <QHash>
#include <QList>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

// What a slot of the open ring fans out beside its icon: the windows of a running app, the newest files of
// a folder, the members of a collection, the apps behind the overflow slot, the Desktops, the actions of a
// drop-action group.
namespace FanOuts {

// The most files a folder fans out (newest first), before the chip that opens the folder itself.
inline constexpr int folderLimit = 11;

struct Inputs {
    WindowLayout windowLayout = WindowLayout::arc;
    bool windowsLoaded = false;
    bool trusted = false;
    QHash<qint32, QList<WindowInfo>> windows;
    QHash<qint32, int> counts;
    QList<RingApp> overflow;
    // The folder's listed items; none while it has not been listed.
    std::function<std::optional<QList<QUrl>>(const QUrl &folder)> folderItems;
    // The Desktops tiles of the ring's display (built once per opening by the caller).
    std::function<QList<WindowChip>()> desktopChips;
    // The action chips of a drop-action group for the dragged files.
    std::function<QList<WindowChip>(DropActionGroup)> actionChips;
    // The ring entry for a collection's app member.
    std::function<RingApp(const RingItem &)> appSlot;
};

struct Chips {
    std::optional<QList<WindowChip>> chips; // none: nothing to fan out now
    std::optional<QUrl> loadFolder;          // the folder whose listing is to be read
};
Chips chipsFor(const RingApp &slot, const Inputs &inputs);

// Whether the slot's chips keep their list order when placed (collections, the overflow, the Desktops); the
// others fan out from the slot's direction, the first chip in it.
bool inOrder(const RingApp &slot);

// The ring entry of a collection's app member: the running app at that entry's path (the first in the
// workspace's order), else a fixed entry of it.
RingApp appSlot(const RingItem &member, const std::vector<platform::RunningApp> &running);

// What follows when a folder's listing arrived while the ring is open.
enum class FolderFollowUp {
    none,          // nothing changed, or the ring moved on
    keyboardFan,   // fold and fan out again from the keyboard
    refan,         // the held fan-out of that folder is shown again
    fold,          // fold the fan-out; the selected slot fans out again on the next tick
};
struct FolderState {
    bool same = false;                   // the listing equals the one cached
    bool current = true;                 // the opening that asked is still open
    bool keyFanIsFolder = false;         // the keyboard fan-out is this folder's slot
    bool heldOnFolder = false;           // the ring is held and the expanded slot is this folder's
    bool expanded = false;               // some slot is fanned out
};
FolderFollowUp afterFolderLoad(const FolderState &state);

} // namespace FanOuts
