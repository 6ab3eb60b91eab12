#pragma once

#include <QObject>
#include <QVariant>

// The two in-process notices that tie recording and rejection together, in every process that shows or
// installs a shortcut: "ShortcutRecording" and "ShortcutRejected" (Shortcut's notification names). The
// windows copy and the ring process forward them to each other over the bridge.
class ShortcutNotifications final : public QObject {
    Q_OBJECT
public:
    // The process's one centre for these notices.
    static ShortcutNotifications &center();

    // Emits recording(listening): true when a recorder starts listening, false when it stops or is reset.
    void postRecording(bool listening) { emit recording(listening); }
    // Emits rejected(object): the label (a text) of a shortcut the ring process could not install, or no
    // text when the sender had none.
    void postRejected(const QVariant &object) { emit rejected(object); }

signals:
    void recording(bool listening);
    void rejected(const QVariant &object);

private:
    ShortcutNotifications() = default;
};
