#pragma once

#include "ring/rawvalue.h"
#include "triggers/shortcutnotifications.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

// The channel between the ring process and the windows copy: named messages with a small payload, sent as
// session-bus signals (platform::ProcessBus). Settings themselves travel through the shared preferences,
// never through the bridge. A message counts only when its sender is one of the program's own processes.
namespace Bridge {

enum class Message {
    settingsChanged,   // windows copy → ring: re-read the preferences; no payload
    recordingShortcut, // windows copy → ring: "on" (Bool)
    shortcutRejected,  // ring → windows copy: "label" (String), "reason" (String), the installed shortcut
                       // as "installedKeyCode", "installedModifiers" (integers), "installedLabel" (String)
    ringOpened,        // ring → windows copy: "sticky" (Bool)
    ringPicked,        // ring → windows copy: no payload
    showSettings,      // ring → windows copy: "arg" (String), a Settings page
    showWelcome,       // ring → windows copy: "arg" (String), a step in decimal; absent for none
    showAbout,         // ring → windows copy: no payload
    restart,           // windows copy → ring: "arguments" (list of String), may be absent
};

// Posts the message; a message that nobody listens for is lost.
void send(Message message, const QVariantMap &payload = {});
// Calls `handler` on the main thread with the payload of each such message from the program's other process.
void on(Message message, std::function<void(const QVariantMap &payload)> handler);

// Reading a payload: a missing key or a value of another type counts as absent.
bool flag(const QVariantMap &payload, const QString &key);
std::optional<QString> text(const QVariantMap &payload, const QString &key);
std::optional<QStringList> textList(const QVariantMap &payload, const QString &key);
// The payload of shortcutRejected, and the rejection read back from one (absent keys: the label empty, the
// reason taken, nothing installed).
QVariantMap rejectionPayload(const ShortcutRejection &rejection);
ShortcutRejection rejection(const QVariantMap &payload);
// The arguments a restart may carry: none, or "--settings" and a page; anything else restarts with none.
QStringList restartArguments(const QVariantMap &payload);

// Re-reads the application's preferences from disk, so values another process of the application wrote
// become visible here. It cannot fail.
void syncPreferences();

} // namespace Bridge

template <> struct RawValues<Bridge::Message> {
    static constexpr std::array table{
        RawCase{Bridge::Message::settingsChanged, "settingsChanged"},
        RawCase{Bridge::Message::recordingShortcut, "recordingShortcut"},
        RawCase{Bridge::Message::shortcutRejected, "shortcutRejected"},
        RawCase{Bridge::Message::ringOpened, "ringOpened"},
        RawCase{Bridge::Message::ringPicked, "ringPicked"},
        RawCase{Bridge::Message::showSettings, "showSettings"},
        RawCase{Bridge::Message::showWelcome, "showWelcome"},
        RawCase{Bridge::Message::showAbout, "showAbout"},
        RawCase{Bridge::Message::restart, "restart"},
    };
};
