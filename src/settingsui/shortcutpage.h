#pragma once

#include "settingsui/formparts.h"

class PermissionRow;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class SettingsState;
class ShortcutRecorder;

// The Shortcut page: recording the shortcut that opens the ring, the Accessibility row of a modifier-only
// shortcut, the warning about others that use it, the mouse button, the double tap and what picking the
// frontmost app does. The recorder is the page's own and stops when the page is left.
class ShortcutPage final : public FormPage {
    Q_OBJECT
public:
    explicit ShortcutPage(SettingsState &state, QWidget *parent = nullptr);

    ShortcutRecorder &recorder() const { return *m_recorder; }
    QPushButton *recorderButton() const { return m_record; }
    QPushButton *resetButton() const { return m_reset; }
    PermissionRow *accessibilityRow() const { return m_accessibility; }
    QLabel *conflictLine() const { return m_conflict; }
    QComboBox *buttonPicker() const { return m_buttonRow ? m_button : nullptr; }

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void refresh();

    SettingsState &m_state;
    ShortcutRecorder *m_recorder = nullptr;
    QPushButton *m_record = nullptr;
    QPushButton *m_reset = nullptr;
    QLabel *m_recorderNote = nullptr;
    PermissionRow *m_accessibility = nullptr;
    QLabel *m_conflict = nullptr;
    QCheckBox *m_mouse = nullptr;
    QWidget *m_buttonRow = nullptr;
    QComboBox *m_button = nullptr;
    QLabel *m_mouseNote = nullptr;
    QComboBox *m_pick = nullptr;
    QLabel *m_pickNote = nullptr;
};
