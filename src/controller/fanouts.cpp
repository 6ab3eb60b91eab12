#include "controller/fanouts.h"

#include "ring/appsource.h"
#include "ring/filepaths.h"

#include <QFileInfo>

namespace FanOuts {

namespace {

QList<WindowChip> appChips(const QList<RingApp> &apps)
{
    QList<WindowChip> chips;
    for (const RingApp &app : apps)
        chips << WindowChip(app);
    return chips;
}

// A folder's newest files and the folder itself, once its load has listed them; the load is asked for.
Chips folderChips(const QUrl &folder, const Inputs &inputs)
{
    Chips result;
    result.loadFolder = folder;
    if (const std::optional<QList<QUrl>> items = inputs.folderItems(folder)) {
        QList<WindowChip> chips;
        for (const QUrl &item : *items)
            chips << WindowChip(WindowChip::File{item});
        chips << WindowChip(WindowChip::Reveal{folder});
        result.chips = chips;
    }
    return result;
}

} // namespace

Chips chipsFor(const RingApp &slot, const Inputs &inputs)
{
    if (slot.moreCount())
        return {appChips(inputs.overflow), {}};
    if (slot.isApp()) {
        const std::optional<qint32> pid = slot.pid();
        if (inputs.windowLayout == WindowLayout::off || (!inputs.windowsLoaded && inputs.trusted) || !pid)
            return {};
        return {WindowChip::chips(*pid, inputs.windows, inputs.counts, inputs.trusted), {}};
    }
    if (slot.isFolder())
        return slot.url ? folderChips(*slot.url, inputs) : Chips{};
    if (const RingItem *item = slot.item()) {
        if (item->kind == RingItem::Kind::desktops)
            return {inputs.desktopChips(), {}};
        if (item->kind == RingItem::Kind::collection) {
            QList<WindowChip> chips;
            for (const RingItem &member : item->members.value_or(std::vector<RingItem>{})) {
                if (member.kind == RingItem::Kind::app)
                    chips << WindowChip(inputs.appSlot(member));
                else
                    chips << WindowChip(member);
            }
            return {chips, {}};
        }
        // A folder added as an item (dropped on the ring) fans out as the ring's folders do.
        if (item->kind == RingItem::Kind::file && slot.url && QFileInfo(slot.url->toLocalFile()).isDir())
            return folderChips(*slot.url, inputs);
        return {};
    }
    if (const std::optional<DropActionGroup> group = slot.actionGroup())
        return {inputs.actionChips(*group), {}};
    return {};
}

bool inOrder(const RingApp &slot)
{
    // An action group's fan is not one of them: its first action sits in the slot's own direction and the
    // others alternate outward, so that the first aims are the shortest moves and lead away from the
    // neighbouring group's slot.
    if (slot.moreCount())
        return true;
    const RingItem *item = slot.item();
    return item && (item->kind == RingItem::Kind::collection || item->kind == RingItem::Kind::desktops);
}

RingApp appSlot(const RingItem &member, const std::vector<platform::RunningApp> &running)
{
    const QUrl url = QUrl::fromLocalFile(member.value);
    const QString path = FilePaths::standardizedPath(url);
    for (const platform::RunningApp &app : running)
        if (const std::optional<QUrl> bundle = app.bundleURL(); bundle && FilePaths::standardizedPath(*bundle) == path)
            return RingApp::fromRunning(app);
    AppSource::DockTile tile;
    // A desktop entry's bundle identifier is its file name without ".desktop".
    if (FilePaths::isAppPath(path))
        tile.bundleID = QFileInfo(path).completeBaseName();
    tile.url = url;
    tile.name = member.name;
    return RingApp::pinned(tile);
}

FolderFollowUp afterFolderLoad(const FolderState &state)
{
    if (!state.current || state.same)
        return FolderFollowUp::none;
    if (state.keyFanIsFolder)
        return FolderFollowUp::keyboardFan;
    if (state.heldOnFolder)
        return FolderFollowUp::refan;
    return state.expanded ? FolderFollowUp::fold : FolderFollowUp::none;
}

} // namespace FanOuts
