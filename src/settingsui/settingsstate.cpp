/*
 * Keeps one set of readings of the system and the stored lists, and turns differences into
 * signals. The timer calls recheck(), which passes a fresh read() to apply(). Edits made in the
 * window come in through the setters, which change the same readings at once, so the next tick has
 * nothing to announce if the edit is stored too. The constructor reads but leaves the timer
 * stopped until setChecking(true).
 */
#include "settingsui/settingsstate.h"

#include "platform/preferences.h"
#include "platform/processrole.h"
#include "ring/applanguage.h"
#include "ring/pinnedapps.h"
#include "ring/ringitems.h"

namespace {

// The windows copy compares with the language the ring process recorded for its menu.
bool needsRestart()
{
    return AppLanguage::needsRestart(platform::processRole() == platform::ProcessRole::windows);
}

} // namespace

// read() runs in the initialiser list and calls the closures, so m_services must stay declared
// before m_readings.
SettingsState::SettingsState(SettingsServices services, QObject *parent)
    : QObject(parent), m_services(std::move(services)), m_readings(read()),
      m_language(AppLanguage::chosen().value_or(QString())), m_languageNeedsRestart(needsRestart())
{
    m_timer.setInterval(1000);
    m_timer.setTimerType(Qt::CoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, &SettingsState::recheck);
}

SettingsState::Readings SettingsState::read() const
{
    platform::Preferences::standard().sync();
    Readings r;
    r.accessibility = m_services.accessibility();
    r.screenRecording = m_services.screenRecording();
    r.openAtLogin = m_services.openAtLogin();
    r.pinned = PinnedApps::paths();
    r.items = RingItems::all();
    return r;
}

int SettingsState::apply(const Readings &readings)
{
    // If accessibility turns true and pinned gains a path, two signals go out and 2 is returned.
    // They are sent between the replacements, so a slot on accessibilityChanged still sees the old
    // pinned list.
    int changed = 0;
    auto take = [&](auto &field, const auto &value, void (SettingsState::*signal)()) {
        if (field == value)
            return;
        field = value;
        ++changed;
        emit(this->*signal)();
    };
    take(m_readings.accessibility, readings.accessibility, &SettingsState::accessibilityChanged);
    take(m_readings.screenRecording, readings.screenRecording, &SettingsState::screenRecordingChanged);
    take(m_readings.openAtLogin, readings.openAtLogin, &SettingsState::openAtLoginChanged);
    take(m_readings.pinned, readings.pinned, &SettingsState::pinnedChanged);
    take(m_readings.items, readings.items, &SettingsState::itemsChanged);
    return changed;
}

void SettingsState::recheck()
{
    apply(read());
}

void SettingsState::setChecking(bool on)
{
    // Starting an active QTimer would begin its second anew, so a repeated call is ignored.
    if (on && !m_timer.isActive())
        m_timer.start();
    else if (!on)
        m_timer.stop();
}

// Changes the copy in memory only; the next re-check replaces it with the stored list if the two
// differ.
void SettingsState::setPinned(const QStringList &paths)
{
    if (m_readings.pinned == paths)
        return;
    m_readings.pinned = paths;
    emit pinnedChanged();
}

void SettingsState::setItems(const std::vector<RingItem> &items)
{
    if (m_readings.items == items)
        return;
    m_readings.items = items;
    emit itemsChanged();
}

void SettingsState::setOpenAtLogin(bool on)
{
    // Linux asks no approval: a call either works or says why not.
    m_loginMessage = m_services.setOpenAtLogin(on);
    const bool enabled = m_services.openAtLogin();
    m_readings.openAtLogin = enabled;
    // Announced even when the state is unchanged: after a refused switch the toggle must go back
    // and the new message must show.
    emit openAtLoginChanged();
}

void SettingsState::chooseLanguage(const QString &code)
{
    m_language = code;
    AppLanguage::setChosen(code.isEmpty() ? std::nullopt : std::optional<QString>(code));
    // Asked after the choice is stored, so that the answer can cover it.
    m_languageNeedsRestart = needsRestart();
    emit languageChanged();
}
