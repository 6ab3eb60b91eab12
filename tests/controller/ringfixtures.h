/*
 * Fills `RingApp` and `RingItem` values with just the kind, name, URL or PID that the caller
 * supplies and leaves the other fields at their defaults. An item starts in `item()`, which
 * `appMember()` and `collection()` build on, and `itemSlot()` wraps a finished item as a ring
 * slot.
 */
#pragma once

#include "ring/ringapp.h"
#include "ring/ringitem.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <vector>

// Ring slots made by hand for the controller's decision tables: no workspace, no icons.
namespace ringfixtures {

inline QString appPath(const QString &name)
{
    return QStringLiteral("/apps/%1.desktop").arg(name);
}

// The PID goes into `stagedPID` alone and `running` stays unset; a test that needs a running
// process fills `running` itself.
inline RingApp app(const QString &name, std::optional<qint32> pid = std::nullopt)
{
    RingApp entry;
    entry.kind = RingApp::App{};
    entry.name = name;
    entry.url = QUrl::fromLocalFile(appPath(name));
    entry.stagedPID = pid;
    return entry;
}

inline RingApp folder(const QString &name)
{
    RingApp entry;
    entry.kind = RingApp::Folder{};
    entry.name = name;
    entry.url = QUrl::fromLocalFile(QStringLiteral("/home/u/") + name);
    return entry;
}

inline RingApp trash()
{
    RingApp entry;
    entry.kind = RingApp::Trash{};
    entry.name = QStringLiteral("Trash");
    entry.url = QUrl::fromLocalFile(QStringLiteral("/home/u/.local/share/Trash/files"));
    return entry;
}

inline RingApp more(int count)
{
    RingApp entry;
    entry.kind = RingApp::More{count};
    entry.name = QStringLiteral("%1 more apps").arg(count);
    return entry;
}

inline RingApp actions(DropActionGroup group)
{
    RingApp entry;
    entry.kind = group;
    entry.name = QStringLiteral("Actions");
    return entry;
}

inline RingItem item(RingItem::Kind kind, const QString &name, const QString &value)
{
    return RingItem{kind, name, value, std::nullopt, std::nullopt, {}};
}

// Carries the same path as the slot from `app()`: for "Mail" both hold /apps/Mail.desktop.
inline RingItem appMember(const QString &name)
{
    return item(RingItem::Kind::app, name, appPath(name));
}

// The value is derived from the name, so "Work" becomes "ID-Work", which the tests expect in
// container keys.
inline RingItem collection(const QString &name, std::vector<RingItem> members)
{
    RingItem c = item(RingItem::Kind::collection, name, QStringLiteral("ID-") + name);
    c.members = std::move(members);
    return c;
}

inline RingApp itemSlot(const RingItem &item)
{
    RingApp entry;
    entry.kind = item;
    entry.name = item.name;
    entry.url = item.url();
    return entry;
}

} // namespace ringfixtures
