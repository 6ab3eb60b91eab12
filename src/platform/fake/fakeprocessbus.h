/*
 * Keeps both ends of the bus in one object, so a test can play the other process by calling
 * deliver() and setOwned(). Handlers and watchers run inside those calls, on the caller's stack,
 * in the order they were added. Clearing `connected` makes the bus calls fail, yet posts, handlers
 * and forwarded arguments are still stored.
 */
#pragma once

#include "platform/processbus.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <utility>

namespace platform {

// The session bus in memory: posts are recorded, deliver() plays a message from the other process, and the
// names' owners are a set the test edits.
class FakeProcessBus final : public ProcessBus {
public:
    QList<std::pair<QString, QVariantMap>> posted;
    QHash<QString, QList<Handler>> handlers;
    QSet<QString> owners;
    QHash<QString, qint64> pids;
    QHash<QString, QList<std::function<void(bool)>>> watchers;
    std::function<void(const QStringList &)> requests;
    QList<QStringList> forwarded;
    bool connected = true;

    bool post(const QString &message, const QVariantMap &payload) override
    {
        posted.append({message, payload});
        return connected;
    }
    bool listen(const QString &message, Handler handler) override
    {
        handlers[message].append(std::move(handler));
        return connected;
    }
    void deliver(const QString &message, const QVariantMap &payload = {})
    {
        // value() gives a copy of the list, so a handler may call listen() for the same message
        // here; the new handler first hears the next delivery.
        for (const Handler &handler : handlers.value(message))
            handler(payload);
    }
    bool claim(const QString &name) override
    {
        if (!connected || owners.contains(name))
            return false;
        owners.insert(name);
        return true;
    }
    void release(const QString &name) override { owners.remove(name); }
    std::optional<bool> hasOwner(const QString &name) override
    {
        // Without a bus the answer is unknown, which is not the same as a name without an owner.
        return connected ? std::optional(owners.contains(name)) : std::nullopt;
    }
    std::optional<qint64> ownerPid(const QString &name) override
    {
        // A pid may stay in `pids` after the name is released, so ownership is checked as well.
        return owners.contains(name) && pids.contains(name) ? std::optional(pids.value(name)) : std::nullopt;
    }
    void watch(const QString &name, std::function<void(bool)> changed) override
    {
        watchers[name].append(std::move(changed));
    }
    // The test's side: a name gains or loses its owner.
    void setOwned(const QString &name, bool owned)
    {
        if (owned)
            owners.insert(name);
        else
            owners.remove(name);
        // The set is changed first, so a watcher that asks hasOwner() gets the new state. Watchers
        // run even when nothing changed; claim() and release() do not run them.
        for (const auto &changed : watchers.value(name))
            changed(owned);
    }
    bool serveRequests(const QString &, std::function<void(const QStringList &)> handler) override
    {
        requests = std::move(handler);
        return connected;
    }
    bool forward(const QString &name, const QStringList &arguments) override
    {
        forwarded.append(arguments);
        return connected && owners.contains(name);
    }
};

} // namespace platform
