#pragma once

#include "settingsui/settingsservices.h"

#include <QTimer>
#include <QWidget>

class QCheckBox;
class QLabel;

// What the guide's permissions page shows. A permission that is granted asks nothing of the user, so its
// card shows only while it is missing; with nothing missing the page is about the windows themselves. The
// restart offer shows once Screen Recording's "Allow…" was pressed on this page, while thumbnails are on and
// the permission still reads as not granted.
struct PermissionsState {
    bool thumbnails = false;
    bool accessibility = false;
    bool screenRecording = false;
    bool screenRecordingAsked = false;
    bool showsAccessibilityCard() const { return !accessibility; }
    bool showsScreenRecordingCard() const { return thumbnails && !screenRecording; }
    bool asksAnything() const { return showsAccessibilityCard() || showsScreenRecordingCard(); }
    bool showsRestart() const { return thumbnails && screenRecordingAsked && !screenRecording; }
};

// One missing permission's card: a lock, the title with a "Recommended" badge for a recommended one, the
// reason, and "Allow…".
class PermissionCard final : public QWidget {
    Q_OBJECT
public:
    PermissionCard(const QString &title, bool recommended, const QString &why, QWidget *parent = nullptr);

signals:
    void allowClicked();
};

class PermissionsStep final : public QWidget {
    Q_OBJECT
public:
    explicit PermissionsStep(SettingsServices services, QWidget *parent = nullptr);

    const PermissionsState &state() const { return m_state; }
    QCheckBox *thumbnailToggle() const { return m_thumbnails; }
    PermissionCard *accessibilityCard() const { return m_accessibility; }
    PermissionCard *screenRecordingCard() const { return m_screenRecording; }
    QWidget *restartRow() const { return m_restart; }
    QLabel *heading() const { return m_heading; }
    void recheck();

private:
    void refresh();

    SettingsServices m_services;
    PermissionsState m_state;
    QTimer m_timer;
    QLabel *m_heading = nullptr;
    QLabel *m_intro = nullptr;
    PermissionCard *m_accessibility = nullptr;
    QCheckBox *m_thumbnails = nullptr;
    PermissionCard *m_screenRecording = nullptr;
    QWidget *m_restart = nullptr;
};
