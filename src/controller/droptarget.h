#pragma once

#include "geo/point.h"
#include "ring/ringapp.h"
#include "ring/ringitem.h"
#include "ringview/chips/windowchip.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

// What files dropped on the open ring go to: an app opens them, a folder receives them, a Shortcut takes
// them as input, the ring or a collection takes them as new items, a drop action works on them, or the
// Trash takes them.
struct DropTarget {
    enum class Kind { openWith, moveInto, runShortcut, addToRing, runAction, trash };

    Kind kind = Kind::trash;
    QUrl url;                           // openWith: the app's entry; moveInto: the folder
    QString name;                       // runShortcut: the Shortcut; runAction: the action's raw value
    std::optional<QString> collection;  // addToRing: the collection's id, none for the top level

    static DropTarget openWith(const QUrl &app) { return {Kind::openWith, app, {}, {}}; }
    static DropTarget moveInto(const QUrl &folder) { return {Kind::moveInto, folder, {}, {}}; }
    static DropTarget runShortcut(const QString &name) { return {Kind::runShortcut, {}, name, {}}; }
    static DropTarget addToRing(std::optional<QString> collection) { return {Kind::addToRing, {}, {}, std::move(collection)}; }
    static DropTarget runAction(const QString &action) { return {Kind::runAction, {}, action, {}}; }
    static DropTarget trash() { return {}; }

    bool operator==(const DropTarget &) const = default;

    // What the drag cursor shows over it: a move for folders and the Trash, a copy for the rest.
    Qt::DropAction operation() const;

    // How a target is carried out; every field must be set.
    struct Services {
        std::function<void(const QUrl &app, const QList<QUrl> &files)> openWith;
        std::function<void(const QUrl &file, const QUrl &folder)> place;
        std::function<void(const QString &shortcut, const QList<QUrl> &files)> runShortcut;
        std::function<void(const QList<QUrl> &urls, const std::optional<QString> &collection)> addDropped;
        std::function<void(const QString &action, const QList<QUrl> &files)> runAction;
        std::function<bool(const QUrl &file)> trash; // false when the file could not go
        std::function<void()> beep;
    };
    // Carries the target out for the dropped URLs. Everything but addToRing takes only the file URLs; an app
    // given no file at all (web links only) is not called.
    void perform(const QList<QUrl> &urls, const Services &services) const;
};

namespace DropTargets {

// The target under the pointer: the selected slot, or its chip when a chip is selected (a chip index
// beyond `chips` counts as the slot). Without a selection (or with a slot beyond `apps`), the ring's hole
// takes files as new ring items.
std::optional<DropTarget> underSelection(const QList<RingApp> &apps, const QList<WindowChip> &chips,
                                         std::optional<int> slot, std::optional<int> chip, bool pointerInHole);

// The target for these URLs: none when they all already lie in the folder under the pointer, and no new
// ring items made of files received from a drag into our temporary folder.
std::optional<DropTarget> forURLs(const std::optional<DropTarget> &under, const QList<QUrl> &urls,
                                  const std::function<bool(const QUrl &)> &isReceived);

// The notice while files hover. `show`: the text to put up; otherwise the notice this hover put up (if the
// view still shows it) comes down.
struct Notice {
    std::optional<QString> show;
};
Notice hoverNotice(const std::optional<DropTarget> &target, const std::optional<DropTarget> &under,
                   const std::vector<RingItem> &items, const std::function<QString(const QString &path)> &displayName);

// The notice after a drop of `count` items onto the ring: none when all were added, else that only the
// first RingItems::maxDroppedItems were.
std::optional<QString> capNotice(qsizetype count);

// Whether a URL is a file received from a drag carrying promised files (it lies in that folder).
bool isReceived(const QUrl &url);

// Puts a file into a folder under a free name (platform::filemoves::place); a failure beeps.
void place(const QUrl &file, const QUrl &folder, const std::function<void()> &beep);

} // namespace DropTargets
