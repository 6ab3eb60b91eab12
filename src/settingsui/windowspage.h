#pragma once

#include "settingsui/formparts.h"

class PermissionRow;
class PreviewSizeSlider;
class QCheckBox;
class QComboBox;
class QLabel;
class SettingsState;

// The Windows page: how an app's windows fan out, the Accessibility row that listing them needs, window
// thumbnails with the Screen Recording row, and the width of the column's large preview.
class WindowsPage final : public FormPage {
    Q_OBJECT
public:
    explicit WindowsPage(SettingsState &state, QWidget *parent = nullptr);

    QComboBox *layoutPicker() const { return m_layout; }
    QCheckBox *thumbnailToggle() const { return m_thumbnails; }
    PreviewSizeSlider *slider() const { return m_slider; }
    PermissionRow *accessibilityRow() const { return m_accessibility; }
    PermissionRow *screenRecordingRow() const { return m_screenRecording; }

private:
    void refresh();

    SettingsState &m_state;
    QComboBox *m_layout = nullptr;
    QLabel *m_layoutNote = nullptr;
    PermissionRow *m_accessibility = nullptr;
    QCheckBox *m_thumbnails = nullptr;
    PreviewSizeSlider *m_slider = nullptr;
    PermissionRow *m_screenRecording = nullptr;
};
