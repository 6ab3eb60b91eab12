#pragma once

#include "settingsui/onboardingwindow.h"
#include "settingsui/settingsservices.h"
#include "settingsui/settingstab.h"
#include "settingsui/settingswindow.h"

#include <QObject>

#include <optional>

// What a process that shows Settings and the welcome guide holds: one Settings window and one guide over
// the same services, answering the open-settings notice (the guide's "Choose Another Shortcut…") with the
// page it names. The windows copy keeps one for its life and forwards its requests here.
class SettingsAndGuide final : public QObject {
    Q_OBJECT
public:
    explicit SettingsAndGuide(const SettingsServices &services = {}, QObject *parent = nullptr);

    void showSettings(SettingsTab tab) { m_settings.show(tab); }
    void showWelcome(std::optional<int> step) { m_guide.show(step); }
    void closeSettings() { m_settings.close(); }

    SettingsWindow &settings() { return m_settings; }
    OnboardingWindow &guide() { return m_guide; }

private:
    SettingsWindow m_settings;
    OnboardingWindow m_guide;
};
