#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace platform {

// How this program's processes find and talk to each other on the session bus: the well-known names that
// mark the one ring process and the one windows copy, the bridge messages between them, and the request a
// second start of either hands to the first.
class ProcessBus {
public:
    // The ring process's name (also the program's identifier) and the windows copy's.
    static constexpr const char *ringName = "app.ondrel.Ondrel";
    static constexpr const char *windowsName = "app.ondrel.Ondrel.windows";

    using Handler = std::function<void(const QVariantMap &payload)>;

    virtual ~ProcessBus() = default;

    // Posts the bridge message `message` with its payload (text keys; Bool, String and lists of String);
    // false when there is no bus or the message is not one the bridge declares.
    virtual bool post(const QString &message, const QVariantMap &payload) = 0;
    // Calls `handler` on the main thread for each bridge message of that name whose sender owns one of the
    // two names above; messages from anyone else are dropped. False when there is no bus.
    virtual bool listen(const QString &message, Handler handler) = 0;

    // Takes a well-known name for the life of the process; false when another process owns it or there is no
    // bus.
    virtual bool claim(const QString &name) = 0;
    // Gives a name back (before a restart, so that the next ring process can take it).
    virtual void release(const QString &name) = 0;
    // Whether the name has an owner now; none when the bus does not answer.
    virtual std::optional<bool> hasOwner(const QString &name) = 0;
    // The process id of the name's owner; none when it has none or the bus does not answer.
    virtual std::optional<qint64> ownerPid(const QString &name) = 0;
    // Calls `changed` on the main thread whenever the name gains (true) or loses (false) its owner.
    virtual void watch(const QString &name, std::function<void(bool owned)> changed) = 0;

    // In the process that owns `name` (the ring process, the windows copy): calls `handler` with the
    // arguments that a second start of the same role hands over.
    virtual bool serveRequests(const QString &name, std::function<void(const QStringList &arguments)> handler) = 0;
    // In a second start: hands its arguments to the process that owns `name`; false when nobody took them.
    virtual bool forward(const QString &name, const QStringList &arguments) = 0;
};

} // namespace platform
