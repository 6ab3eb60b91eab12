/*
 * Decides what files dropped on the ring go to and carries it out. underSelection turns the
 * selected slot or chip into a target through forSlot or forChip, forURLs withholds that target
 * when the dragged files don't suit it, and hoverNotice words the outcome for the user. A
 * DropTarget holds its own values, so it can be kept while the ring's state changes; perform then
 * hands it to the matching Services callback. An empty optional means that nothing takes the
 * files.
 */
#include "controller/droptarget.h"

#include "controller/logging.h"
#include "drop/promised.h"
#include "platform/filemoves.h"
#include "ring/localization.h"
#include "ring/ringitems.h"

#include <QDir>
#include <QFileInfo>

namespace {

std::optional<DropTarget> openWith(const std::optional<QUrl> &app)
{
    if (!app)
        return std::nullopt;
    return DropTarget::openWith(*app);
}

std::optional<DropTarget> forChip(const RingApp &slot, const WindowChip &chip)
{
    // Files dropped on a window chip go to the app of the slot it fans out from; an app chip uses
    // its own entry instead.
    if (std::holds_alternative<WindowInfo>(chip.kind))
        return openWith(slot.url);
    if (const auto *app = std::get_if<RingApp>(&chip.kind))
        return openWith(app->url);
    if (const auto *reveal = std::get_if<WindowChip::Reveal>(&chip.kind))
        return DropTarget::moveInto(reveal->url);
    if (const auto *item = std::get_if<RingItem>(&chip.kind)) {
        if (item->kind == RingItem::Kind::shortcut)
            return DropTarget::runShortcut(item->value);
        return std::nullopt;
    }
    if (const auto *action = std::get_if<WindowChip::Action>(&chip.kind))
        return DropTarget::runAction(action->id);
    return std::nullopt;
}

std::optional<DropTarget> forSlot(const RingApp &slot)
{
    // Items are settled before the slot's other kinds: one that is neither a collection nor a
    // Shortcut takes no files.
    if (const RingItem *item = slot.item()) {
        if (item->kind == RingItem::Kind::collection)
            return DropTarget::addToRing(item->id());
        if (item->kind == RingItem::Kind::shortcut)
            return DropTarget::runShortcut(item->value);
        return std::nullopt;
    }
    if (slot.isApp())
        return openWith(slot.url);
    if (slot.isFolder())
        return slot.url ? std::optional(DropTarget::moveInto(*slot.url)) : std::nullopt;
    if (slot.isTrash())
        return DropTarget::trash();
    return std::nullopt;
}

// Drops trailing slashes and dot segments, so that /d/ and /d compare equal as text; links are not
// resolved.
QString cleanPath(const QUrl &url)
{
    return QDir::cleanPath(url.toLocalFile());
}

QList<QUrl> fileURLs(const QList<QUrl> &urls)
{
    QList<QUrl> files;
    for (const QUrl &url : urls)
        if (url.isLocalFile())
            files << url;
    return files;
}

} // namespace

Qt::DropAction DropTarget::operation() const
{
    return kind == Kind::moveInto || kind == Kind::trash ? Qt::MoveAction : Qt::CopyAction;
}

// Files are placed or trashed one by one, so a file that can't be trashed beeps and the rest still
// go. A Shortcut or a drop action is called even when the file list is empty.
void DropTarget::perform(const QList<QUrl> &urls, const Services &services) const
{
    const QList<QUrl> files = fileURLs(urls);
    switch (kind) {
    case Kind::openWith:
        // Web links alone leave no file to hand over; the app would only start empty-handed.
        if (files.isEmpty())
            qCInfo(lcController) << "no file to open with" << url;
        else
            services.openWith(url, files);
        return;
    case Kind::moveInto:
        for (const QUrl &file : files)
            services.place(file, url);
        return;
    case Kind::runShortcut:
        services.runShortcut(name, files);
        return;
    case Kind::addToRing:
        services.addDropped(urls, collection);
        return;
    case Kind::runAction:
        services.runAction(name, files);
        return;
    case Kind::trash:
        for (const QUrl &file : files)
            if (!services.trash(file))
                services.beep();
        return;
    }
}

namespace DropTargets {

std::optional<DropTarget> underSelection(const QList<RingApp> &apps, const QList<WindowChip> &chips,
                                         std::optional<int> slot, std::optional<int> chip, bool pointerInHole)
{
    if (!slot || *slot < 0 || *slot >= apps.size())
        return pointerInHole ? std::optional(DropTarget::addToRing(std::nullopt)) : std::nullopt;
    const RingApp &entry = apps.at(*slot);
    // With 3 chips, index 3 falls through to the slot. An index in range is final: a chip that
    // takes no files does not fall back to its slot.
    if (chip && *chip >= 0 && *chip < chips.size())
        return forChip(entry, chips.at(*chip));
    return forSlot(entry);
}

std::optional<DropTarget> forURLs(const std::optional<DropTarget> &under, const QList<QUrl> &urls,
                                  const std::function<bool(const QUrl &)> &isReceivedURL)
{
    if (!under)
        return std::nullopt;
    // The emptiness check is needed because all_of is true for an empty list. Over /d, the file
    // /d/a alone gives no target, but /d/a together with /e/b keeps the folder. /d/sub/a counts as
    // lying elsewhere, since only the direct parent is compared.
    if (under->kind == DropTarget::Kind::moveInto && !urls.isEmpty()) {
        const QString folder = cleanPath(under->url);
        const bool allThere = std::all_of(urls.begin(), urls.end(), [&](const QUrl &url) {
            return url.isLocalFile() && QFileInfo(cleanPath(url)).path() == folder;
        });
        if (allThere)
            return std::nullopt;
    }
    // A single received file is enough to refuse the whole set.
    if (under->kind == DropTarget::Kind::addToRing && std::any_of(urls.begin(), urls.end(), isReceivedURL))
        return std::nullopt;
    return under;
}

Notice hoverNotice(const std::optional<DropTarget> &target, const std::optional<DropTarget> &under,
                   const std::vector<RingItem> &items, const std::function<QString(const QString &)> &displayName)
{
    if (target && target->kind == DropTarget::Kind::addToRing) {
        // An id that matches no item falls through to the general text below.
        if (target->collection)
            for (const RingItem &item : items)
                if (item.id() == *target->collection)
                    return {L(QStringLiteral("Add to %@"), item.name)};
        return {L(QStringLiteral("Add to the ring"))};
    }
    // forURLs turns down a folder in one case only, so the reason can be named here.
    if (!target && under && under->kind == DropTarget::Kind::moveInto)
        return {L(QStringLiteral("Already in %@"), displayName(cleanPath(under->url)))};
    return {};
}

std::optional<QString> capNotice(qsizetype count)
{
    if (count <= RingItems::maxDroppedItems)
        return std::nullopt;
    return L(QStringLiteral("Only the first %@ items were added"), RingItems::maxDroppedItems);
}

bool isReceived(const QUrl &url)
{
    if (!url.isLocalFile())
        return false;
    const QString folder = QDir::cleanPath(Promised::receivedFolder());
    // The added slash keeps a sibling such as /tmp/in2 from matching the folder /tmp/in; the
    // folder itself doesn't match either.
    return cleanPath(url).startsWith(folder + QLatin1Char('/'));
}

void place(const QUrl &file, const QUrl &folder, const std::function<void()> &beep)
{
    using Result = platform::filemoves::Placement::Result;
    const Result result = platform::filemoves::place(file.toLocalFile(), folder.toLocalFile()).result;
    if (result == Result::failed)
        beep();
}

} // namespace DropTargets
