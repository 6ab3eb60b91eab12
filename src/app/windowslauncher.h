#pragma once

#include "settingsui/settingstab.h"
#include "app/bridge.h"
#include "platform/childprocess.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// In the ring process: shows Settings, the welcome guide and About in the windows copy, the second copy of
// the program that owns the bus name "app.ondrel.Ondrel.windows". When the copy runs it gets a bridge
// message and is brought to the front; otherwise it is started, a child of the ring process run by
// platform::ChildProcess (its output beside ours; stopped when the ring process ends), with arguments that say
// what to show. While a start is under way further requests are dropped, until the copy appears on the bus,
// fails to start or ends, or the start limit passes, so that a start that never completes cannot block later
// requests.
class WindowsLauncher final : public QObject {
    Q_OBJECT
public:
    struct Environment {
        // The copy to start with these arguments after the program, not started yet; none when it cannot be
        // made.
        std::function<std::unique_ptr<platform::ChildProcess>(const QStringList &arguments)> makeCopy;
        // Brings the windows of the process with this id to the front.
        std::function<void(qint64 pid)> activate;
    };

    static constexpr std::chrono::milliseconds launchLimit{10000};

    explicit WindowsLauncher(Environment environment, QObject *parent = nullptr);

    void showSettings(SettingsTab page);
    void showWelcome(std::optional<qint64> step);
    void showAbout();

    // Whether a windows copy runs now.
    bool isOpen() const;
    bool isLaunching() const { return m_launching; }

private:
    void show(const QString &what, const std::optional<QString> &arg, Bridge::Message message);

    Environment m_env;
    bool m_launching = false;
    platform::ChildProcess *m_starting = nullptr; // the copy under way, until it appears or ends
    QTimer m_limit;
};
