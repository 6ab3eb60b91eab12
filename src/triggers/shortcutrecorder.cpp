/*
 * Runs a recording from start() to stop() and turns the input in between into a stored shortcut.
 * keyDown() handles a key with its modifiers, modifiersChanged() gathers modifiers pressed on
 * their own, and both hand a valid result to finish(). m_recording guards them, so input outside a
 * recording has no effect. Rejections arrive separately through ShortcutNotifications and change
 * only what is shown, not what is stored.
 */
#include "triggers/shortcutrecorder.h"

#include "ring/localization.h"
#include "triggers/recorderkeyfilter.h"
#include "triggers/shortcutnotifications.h"

#include <QGuiApplication>

ShortcutRecorder::ShortcutRecorder(QObject *parent) : QObject(parent), m_shortcut(Shortcut::current())
{
    // A rejection of the stored shortcut that came before this recorder still holds.
    const std::optional<ShortcutRejection> &last = ShortcutNotifications::center().lastRejection();
    // A rejection of an earlier choice has another label and is passed over.
    if (last && last->label == m_shortcut.label) {
        m_shortcut = last->installed.value_or(m_shortcut);
        m_message = rejectionText(*last);
    }
    connect(&ShortcutNotifications::center(), &ShortcutNotifications::rejected, this, &ShortcutRecorder::rejected);
}

ShortcutRecorder::~ShortcutRecorder()
{
    // A recorder destroyed while listening must still post recording(false), or listeners would go
    // on as if the recording ran.
    stop();
}

QString ShortcutRecorder::invalidInputText()
{
    return L(QStringLiteral("Use Ctrl, Alt or Super with a key, a function key on its own, or two modifiers on their own, like Alt+Super."));
}

QString ShortcutRecorder::rejectionText(const ShortcutRejection &rejection)
{
    const QString label = rejection.label.isEmpty() ? L(QStringLiteral("That shortcut")) : Shortcut::readable(rejection.label);
    switch (rejection.reason) {
    // Leaves the switch for the return below, which also gives unexpected values a text.
    case platform::HotKeyRefusal::taken:
        break;
    case platform::HotKeyRefusal::noSuchKey:
        return L(QStringLiteral("%@ needs a key this keyboard does not have."), label);
    case platform::HotKeyRefusal::unavailable:
        return L(QStringLiteral("%@ cannot be used on this desktop."), label);
    }
    return L(QStringLiteral("%@ is taken by another app."), label);
}

void ShortcutRecorder::toggle()
{
    if (m_recording)
        stop();
    else
        start();
}

void ShortcutRecorder::start()
{
    m_message.reset();
    m_recording = true;
    emit changed();
    ShortcutNotifications::center().postRecording(true);
    m_peak = {};
    m_filter = std::make_unique<RecorderKeyFilter>(*this);
    if (qGuiApp) {
        // Another application in front ends the recording, as leaving the window would.
        m_resigned = connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state != Qt::ApplicationActive)
                stop();
        });
    }
}

void ShortcutRecorder::stop()
{
    // Makes a second call harmless, so each recording posts its end once, even when the destructor
    // follows finish().
    if (!m_recording)
        return;
    m_filter.reset();
    disconnect(m_resigned);
    // Cleared before the signals, so that a slot reading isRecording() sees false and a nested
    // stop() returns at once.
    m_recording = false;
    emit changed();
    ShortcutNotifications::center().postRecording(false);
}

void ShortcutRecorder::reset()
{
    Shortcut::removeStored();
    m_shortcut = Shortcut::standard();
    m_message.reset();
    emit changed();
    ShortcutNotifications::center().postRecording(false);
}

void ShortcutRecorder::keyDown(const KeyPress &press)
{
    if (!m_recording)
        return;
    m_peak = {};
    // Tested before the press is turned into a shortcut, so Esc ends the recording whatever
    // modifiers are held.
    if (press.keyCode == escapeKeyCode) {
        stop();
        return;
    }
    const auto recorded = Shortcut::fromKeyPress(press);
    if (!recorded) {
        m_message = invalidInputText();
        emit changed();
        return;
    }
    finish(*recorded);
}

void ShortcutRecorder::modifiersChanged(platform::ModifierFlags raw)
{
    if (!m_recording)
        return;
    const platform::ModifierFlags flags = platform::relevantModifiers(quint32(raw.toInt()));
    // Control down makes the peak {Control}, then Option down makes it {Control, Option}. Letting
    // go of Control leaves {Option}, which lacks part of the peak, so the peak stays. When Option
    // goes up too, the flags are empty and both are recorded.
    if (flags) {
        // The set only grew: it is the candidate. A modifier let go while others stay down keeps the fuller set.
        if ((m_peak & flags) == m_peak)
            m_peak = flags;
        return;
    }
    // Happens when a key press has cleared the peak and the last modifier then goes up, as after a
    // refused Control+key.
    if (!m_peak)
        return;
    const auto recorded = Shortcut::fromModifiersOnly(m_peak);
    // Emptied before the result is judged, so that the next attempt starts afresh after a hint
    // too.
    m_peak = {};
    if (!recorded) {
        m_message = invalidInputText();
        emit changed();
        return;
    }
    finish(*recorded);
}

void ShortcutRecorder::finish(const Shortcut &recorded)
{
    // Saved before stop() posts recording(false), so that whoever reacts to that notice finds the
    // new shortcut in the store.
    recorded.save();
    m_shortcut = recorded;
    emit changed();
    stop();
}

// A running recording goes on. When nothing was installed, the stored shortcut is shown beside the
// message.
void ShortcutRecorder::rejected(const ShortcutRejection &rejection)
{
    // The stored choice stays; what opens the ring is the shortcut the ring process fell back to.
    m_shortcut = rejection.installed.value_or(Shortcut::current());
    m_message = rejectionText(rejection);
    emit changed();
}
