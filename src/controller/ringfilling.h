#pragma once

#include "ring/ringapp.h"
#include "ring/settingsenums.h"
#include "ringview/chips/windowchip.h"
#include "system/windowinfo.h"

#include <QHash>
#include <QList>

#include <optional>

class RingView;

// Filling a ring view with slots and their windows: the steps the live ring and the ring snapshot share.
namespace RingFilling {

// Windows and window counts per process.
struct WindowLoad {
    QHash<qint32, QList<WindowInfo>> windows;
    QHash<qint32, int> counts;
};

// The processes of the slots that have one, in slot order.
QList<qint32> pids(const QList<RingApp> &entries);
// With window access: the windows of each process and their number. Without: no windows, and the visible
// window counts of the window list. Reads the window service.
WindowLoad loadWindows(const QList<qint32> &pids, bool trusted);
// The window count shown under each slot: its process's count, 0 without a process or a count.
QList<int> slotCounts(const QList<RingApp> &entries, const QHash<qint32, int> &counts);
// The chips a slot fans out from the loaded windows; nothing for a slot without a process.
std::optional<QList<WindowChip>> windowChips(const RingApp &slot, const WindowLoad &load, bool trusted);

// What the view needs to know of the settings and the desktop for one filling.
struct ViewSettings {
    WindowLayout windowLayout = WindowLayout::arc;
    bool showsThumbnails = false;
    double previewWidth = 280;
    std::optional<qint32> frontmostPID;
};
// Stores the slots and the settings in the view's plain state (once per filling).
void present(RingView &view, const QList<RingApp> &entries, const ViewSettings &settings);

} // namespace RingFilling
