#pragma once

#include "ring/ringitem.h"
#include "settingsui/settingsservices.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <optional>
#include <vector>

// The Settings window's state beyond the stored settings: the system's answers (permissions, the login
// item), working copies of the two stored lists, and the General page's login message and language. It
// re-reads the system and the lists once a second while the window is open, and replaces a value only when
// the new reading differs, so an open window follows permissions granted elsewhere and edits the ring
// process makes, and nothing redraws for nothing.
class SettingsState final : public QObject {
    Q_OBJECT
public:
    // What one re-check reads, in this order.
    struct Readings {
        bool accessibility = false;
        bool screenRecording = false;
        bool openAtLogin = false;
        QStringList pinned;
        std::vector<RingItem> items;
    };

    // `services` must be complete (SettingsServices::withDefaults()). Reads everything once.
    explicit SettingsState(SettingsServices services, QObject *parent = nullptr);

    const SettingsServices &services() const { return m_services; }

    bool accessibility() const { return m_readings.accessibility; }
    bool screenRecording() const { return m_readings.screenRecording; }
    bool openAtLogin() const { return m_readings.openAtLogin; }
    const QStringList &pinned() const { return m_readings.pinned; }
    const std::vector<RingItem> &items() const { return m_readings.items; }

    std::optional<QString> loginMessage() const { return m_loginMessage; }
    // The language picker's value: a code, or empty for the system's language.
    QString language() const { return m_language; }
    bool languageNeedsRestart() const { return m_languageNeedsRestart; }

    // Reads the system and the stored lists now (the store re-read from disk first).
    Readings read() const;
    // Takes a reading: each value that differs is replaced and announced. Returns how many changed.
    int apply(const Readings &readings);
    // One tick of the one-second timer: apply(read()).
    void recheck();
    // Starts or stops the one-second timer.
    void setChecking(bool on);
    bool isChecking() const { return m_timer.isActive(); }

    // Replaces the working copies after an edit made here.
    void setPinned(const QStringList &paths);
    void setItems(const std::vector<RingItem> &items);

    // Switches the login item, then reads its real state; the message to show below the toggle.
    void setOpenAtLogin(bool on);
    // Stores the language choice (empty: follow the system) and asks whether a restart is needed.
    void chooseLanguage(const QString &code);

signals:
    void accessibilityChanged();
    void screenRecordingChanged();
    void openAtLoginChanged();
    void pinnedChanged();
    void itemsChanged();
    void languageChanged();

private:
    SettingsServices m_services;
    Readings m_readings;
    std::optional<QString> m_loginMessage;
    QString m_language;
    bool m_languageNeedsRestart = false;
    QTimer m_timer;
};
