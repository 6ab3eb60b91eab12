#pragma once

#include "settingsui/settingsservices.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;

// The guide's fourth page, "Make it yours": opening at login, which apps, hiding the dock, the middle
// click, and the shortcut shown read-only. The login item is read when the page is made.
class SetUpStep final : public QWidget {
    Q_OBJECT
public:
    explicit SetUpStep(SettingsServices services, QWidget *parent = nullptr);

    QCheckBox *loginToggle() const { return m_login; }
    QComboBox *appSetPicker() const { return m_appSet; }
    QCheckBox *middleClickToggle() const { return m_middleClick; }
    QLabel *shortcutValue() const { return m_shortcut; }

private:
    SettingsServices m_services;
    QCheckBox *m_login = nullptr;
    QLabel *m_loginMessage = nullptr;
    QComboBox *m_appSet = nullptr;
    QCheckBox *m_middleClick = nullptr;
    QLabel *m_shortcut = nullptr;
};
