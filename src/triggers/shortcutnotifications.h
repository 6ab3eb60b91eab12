#pragma once

#include "platform/hotkeys.h"
#include "ring/rawvalue.h"
#include "triggers/shortcut.h"

#include <QMetaType>
#include <QObject>

#include <optional>

// Why the ring process could not install the shortcut the user chose, and what opens the ring instead.
struct ShortcutRejection {
    QString label;                        // the chosen shortcut's label; empty when the sender named none
    platform::HotKeyRefusal reason = platform::HotKeyRefusal::taken;
    std::optional<Shortcut> installed;    // the shortcut in force instead; none when nothing opens the ring
    bool operator==(const ShortcutRejection &) const = default;
};
Q_DECLARE_METATYPE(ShortcutRejection)

template <> struct RawValues<platform::HotKeyRefusal> {
    static constexpr std::array table{RawCase{platform::HotKeyRefusal::taken, "taken"},
                                      RawCase{platform::HotKeyRefusal::noSuchKey, "noSuchKey"},
                                      RawCase{platform::HotKeyRefusal::unavailable, "unavailable"}};
};

// The two in-process notices that tie recording and rejection together, in every process that shows or
// installs a shortcut: recording() and rejected(). The windows copy and the ring process forward them to each
// other over the bridge.
class ShortcutNotifications final : public QObject {
    Q_OBJECT
public:
    // The process's one centre for these notices.
    static ShortcutNotifications &center();

    // Emits recording(listening): true when a recorder starts listening, false when it stops or is reset.
    void postRecording(bool listening) { emit recording(listening); }
    // Emits rejected(rejection): the ring process could not install the chosen shortcut. The last one is
    // kept for a recorder made later.
    void postRejected(const ShortcutRejection &rejection)
    {
        m_lastRejection = rejection;
        emit rejected(rejection);
    }
    const std::optional<ShortcutRejection> &lastRejection() const { return m_lastRejection; }
    // The shortcut that opens the ring as far as this process knows: the stored one, or what the ring process
    // installed instead when it reported that it could not install the stored one (none: nothing opens it).
    std::optional<Shortcut> inForce() const;
    // The name of that shortcut for the texts that tell people what to press; the stored one's name when
    // nothing opens the ring.
    QString nameInForce() const;

signals:
    void recording(bool listening);
    void rejected(const ShortcutRejection &rejection);

private:
    ShortcutNotifications() = default;
    std::optional<ShortcutRejection> m_lastRejection;
};
