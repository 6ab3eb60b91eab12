/*
 * Turns a list of slots into window data and hands slots and settings to the view. The process ids
 * taken from the slots feed the load, its counts become one number per slot, and its windows
 * become the chips of a single slot. No state is kept here, so the load has to be passed from one
 * step to the next.
 */
#include "controller/ringfilling.h"

#include "ringview/ringview.h"
#include "system/windowsource.h"

namespace RingFilling {

QList<qint32> pids(const QList<RingApp> &entries)
{
    QList<qint32> result;
    for (const RingApp &app : entries)
        if (const std::optional<qint32> pid = app.pid())
            result.append(*pid);
    return result;
}

WindowLoad loadWindows(const QList<qint32> &pids, bool trusted)
{
    WindowLoad load;
    if (!trusted) {
        load.counts = WindowSource::visibleCounts();
        return load;
    }
    load.windows = WindowSource::windows(pids);
    for (qint32 pid : pids)
        load.counts.insert(pid, int(load.windows.value(pid).size()));
    return load;
}

QList<int> slotCounts(const QList<RingApp> &entries, const QHash<qint32, int> &counts)
{
    QList<int> result;
    result.reserve(entries.size());
    for (const RingApp &app : entries) {
        const std::optional<qint32> pid = app.pid();
        // A slot without a process gets 0 instead of being skipped, so an index in the result
        // stays a slot index.
        result.append(pid ? counts.value(*pid, 0) : 0);
    }
    return result;
}

std::optional<QList<WindowChip>> windowChips(const RingApp &slot, const WindowLoad &load, bool trusted)
{
    const std::optional<qint32> pid = slot.pid();
    if (!pid)
        return std::nullopt;
    return WindowChip::chips(*pid, load.windows, load.counts, trusted);
}

void present(RingView &view, const QList<RingApp> &entries, const ViewSettings &settings)
{
    view.setApps(entries);
    view.setFrontmostPID(settings.frontmostPID);
    view.setWindowLayout(settings.windowLayout);
    view.setShowsThumbnails(settings.windowLayout != WindowLayout::off && settings.showsThumbnails);
    view.setPreviewWidth(settings.previewWidth);
}

} // namespace RingFilling
