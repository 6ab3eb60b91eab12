#include "triggers/shortcutrecorder.h"

#include "ring/localization.h"
#include "triggers/recorderkeyfilter.h"
#include "triggers/shortcutnotifications.h"

#include <QGuiApplication>

ShortcutRecorder::ShortcutRecorder(QObject *parent) : QObject(parent), m_shortcut(Shortcut::current())
{
    connect(&ShortcutNotifications::center(), &ShortcutNotifications::rejected, this, &ShortcutRecorder::rejected);
}

ShortcutRecorder::~ShortcutRecorder()
{
    stop();
}

QString ShortcutRecorder::invalidInputText()
{
    return L(QStringLiteral("Use ⌘, ⌃ or ⌥ with a key, a function key on its own, or two modifiers on their own, like ⌥⌘."));
}

QString ShortcutRecorder::rejectionText(const QVariant &object)
{
    const QString label = object.typeId() == QMetaType::QString ? object.toString() : L(QStringLiteral("That shortcut"));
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
    if (!m_recording)
        return;
    m_filter.reset();
    disconnect(m_resigned);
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
    if (flags) {
        // The set only grew: it is the candidate. A modifier let go while others stay down keeps the fuller set.
        if ((m_peak & flags) == m_peak)
            m_peak = flags;
        return;
    }
    if (!m_peak)
        return;
    const auto recorded = Shortcut::fromModifiersOnly(m_peak);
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
    recorded.save();
    m_shortcut = recorded;
    emit changed();
    stop();
}

void ShortcutRecorder::rejected(const QVariant &object)
{
    // What is stored now is the shortcut the ring process fell back to.
    m_shortcut = Shortcut::current();
    m_message = rejectionText(object);
    emit changed();
}
