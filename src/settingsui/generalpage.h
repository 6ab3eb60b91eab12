#pragma once

#include "settingsui/formparts.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QWidget;
class SettingsState;

// The General page: opening at login, the application's language with the restart it needs, the pointer
// glide, trackpad feedback (kept, but without a Linux counterpart), update checks and the version.
class GeneralPage final : public FormPage {
    Q_OBJECT
public:
    explicit GeneralPage(SettingsState &state, QWidget *parent = nullptr);

    QCheckBox *loginToggle() const { return m_login; }
    QComboBox *languagePicker() const { return m_language; }
    QWidget *restartRow() const { return m_restartRow; }

private:
    void refresh();

    SettingsState &m_state;
    QCheckBox *m_login = nullptr;
    QLabel *m_loginMessage = nullptr;
    QComboBox *m_language = nullptr;
    QWidget *m_restartRow = nullptr;
};
