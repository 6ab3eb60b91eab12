#pragma once

#include "settingsui/settingsservices.h"

#include <QTimer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;

// The restart offer of the permissions page: shown once Screen Recording's "Allow…" was pressed on this
// page, while thumbnails are on and the permission still reads as not granted.
struct PermissionsState {
    bool thumbnails = false;
    bool accessibility = false;
    bool screenRecording = false;
    bool screenRecordingAsked = false;
    bool showsScreenRecordingCard() const { return thumbnails; }
    bool showsRestart() const { return thumbnails && screenRecordingAsked && !screenRecording; }
};

// One permission card: a lock or a check mark, the title with a "Recommended" badge while a recommended
// permission is missing, the reason, and "Allow…" or "Allowed".
class PermissionCard final : public QWidget {
    Q_OBJECT
public:
    PermissionCard(const QString &title, bool recommended, const QString &why, QWidget *parent = nullptr);
    void setAllowed(bool allowed);

signals:
    void allowClicked();

private:
    bool m_recommended;
    QLabel *m_mark = nullptr;
    QLabel *m_badge = nullptr;
    QLabel *m_allowed = nullptr;
    QPushButton *m_allow = nullptr;
};

// The guide's third page: Accessibility, the thumbnails switch with Screen Recording, re-read every second,
// and the restart that Screen Recording needs.
class PermissionsStep final : public QWidget {
    Q_OBJECT
public:
    explicit PermissionsStep(SettingsServices services, QWidget *parent = nullptr);

    const PermissionsState &state() const { return m_state; }
    QCheckBox *thumbnailToggle() const { return m_thumbnails; }
    PermissionCard *accessibilityCard() const { return m_accessibility; }
    PermissionCard *screenRecordingCard() const { return m_screenRecording; }
    QWidget *restartRow() const { return m_restart; }
    void recheck();

private:
    void refresh();

    SettingsServices m_services;
    PermissionsState m_state;
    QTimer m_timer;
    PermissionCard *m_accessibility = nullptr;
    QCheckBox *m_thumbnails = nullptr;
    PermissionCard *m_screenRecording = nullptr;
    QWidget *m_restart = nullptr;
};
