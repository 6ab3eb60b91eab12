#pragma once

#include "platform/workspace.h"
#include "ring/dropactiongroups.h"
#include "ring/ringitem.h"

#include <QIcon>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>
#include <variant>

namespace AppSource {
struct DockTile;
}

// One slot of the ring: a running or fixed app, a folder, the Trash, one of the user's ring items, a group
// of drop actions offered while files are dragged, or the overflow slot for the apps that did not fit.
// A plain value; only `stagedPID` may change after it is made.
struct RingApp {
    struct More {
        int count = 0;
    };
    struct App {};
    struct Folder {};
    struct Trash {};
    // In declaration order: overflow, item, drop-action group, app, folder, Trash.
    using Kind = std::variant<More, RingItem, DropActionGroup, App, Folder, Trash>;

    Kind kind = App{};
    QString name;
    QIcon icon; // null for the overflow slot
    std::optional<QString> bundleID;
    // A file URL (entry, folder, file, Trash) or, for a website item, the web address.
    std::optional<QUrl> url;
    std::optional<platform::RunningApp> running;
    // A process identifier for staged pictures and demos, where no running app exists.
    std::optional<qint32> stagedPID;

    std::optional<qint32> pid() const;
    bool isRunning() const { return running.has_value() || stagedPID.has_value(); }
    std::optional<int> moreCount() const;
    bool isApp() const { return std::holds_alternative<App>(kind); }
    bool isFolder() const { return std::holds_alternative<Folder>(kind); }
    bool isTrash() const { return std::holds_alternative<Trash>(kind); }
    const RingItem *item() const { return std::get_if<RingItem>(&kind); }
    std::optional<DropActionGroup> actionGroup() const;

    static RingApp fromRunning(const platform::RunningApp &app);
    static RingApp pinned(const AppSource::DockTile &tile);
    // An installed app found by search: its entry and the name it is shown under.
    static RingApp found(const QUrl &entry, const QString &name);
    static RingApp folder(const QUrl &url);
    static RingApp trash();
    static RingApp staged(const QUrl &entry, std::optional<qint32> pid);
    static RingApp fromItem(const RingItem &item);
    static RingApp actions(DropActionGroup group, QIcon tile);
    static RingApp more(int count);
};
