#pragma once

#include <QObject>
#include <QVariant>

// The in-process notices the Settings window and the welcome guide listen to or post, in whichever process
// shows them. The windows copy re-posts the ring's bridge messages here and answers openSettings.
class WindowNotices final : public QObject {
    Q_OBJECT
public:
    static WindowNotices &center();

    // The ring opened ("OndrelRingOpened"; `sticky` a Boolean: true when it opened or turned sticky).
    void postRingOpened(const QVariant &sticky) { emit ringOpened(sticky); }
    // The ring committed a choice ("OndrelRingPicked").
    void postRingPicked() { emit ringPicked(); }
    // "OndrelOpenSettings": show Settings on the page the object names (General for anything else).
    void postOpenSettings(const QVariant &page) { emit openSettings(page); }

signals:
    void ringOpened(const QVariant &sticky);
    void ringPicked();
    void openSettings(const QVariant &page);

private:
    WindowNotices() = default;
};
