#pragma once

#include "platform/keycodes.h"
#include "triggers/shortcut.h"
#include "triggers/shortcutnotifications.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

class RecorderKeyFilter;

// The logic behind the Settings window's shortcut button. toggle() starts listening: a key with modifiers
// or a function key, or two or more modifiers held on their own and let go, becomes the stored shortcut
// and ends the recording; Esc ends it without storing; anything else shows a hint and listening goes on.
// While it listens, every key press of this application is its own (no window sees one) and the ring
// process is told through the recording notice, so that it drops its own trigger. A shortcut the ring
// process then fails to install comes back as a rejection: the recorder shows the shortcut in force instead
// and says why the chosen one is not.
class ShortcutRecorder final : public QObject {
    Q_OBJECT
public:
    explicit ShortcutRecorder(QObject *parent = nullptr);
    ~ShortcutRecorder() override;

    Shortcut shortcut() const { return m_shortcut; }
    bool isRecording() const { return m_recording; }
    // A hint or an error shown with the button; none when there is nothing to say.
    std::optional<QString> message() const { return m_message; }

    // stop() when recording, else start().
    void toggle();
    // Ends a recording without storing anything; nothing when none runs.
    void stop();
    // Back to the standard shortcut: the stored keys go, and the ring process re-installs its trigger.
    // Leaves a running recording alone.
    void reset();

    // The two inputs while recording, as the key filter hands them over: a key press (always kept from the
    // application) and the modifiers held after a modifier key went down or up.
    void keyDown(const KeyPress &press);
    void modifiersChanged(platform::ModifierFlags flags);

    // The virtual key code of Esc, which ends a recording without storing anything.
    static constexpr int escapeKeyCode = platform::keycodes::escape;

    // The texts the recorder shows.
    static QString invalidInputText();
    // Why the chosen shortcut is not in force: taken by another app, or a key this keyboard lacks.
    static QString rejectionText(const ShortcutRejection &rejection);

signals:
    // shortcut, isRecording or message changed.
    void changed();

private:
    void start();
    void finish(const Shortcut &recorded);
    void rejected(const ShortcutRejection &rejection);

    Shortcut m_shortcut;
    bool m_recording = false;
    std::optional<QString> m_message;
    // The modifiers of one press of modifiers at their fullest.
    platform::ModifierFlags m_peak;
    std::unique_ptr<RecorderKeyFilter> m_filter;
    QMetaObject::Connection m_resigned;
};
