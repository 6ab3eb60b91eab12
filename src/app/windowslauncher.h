#pragma once

#include "settingsui/settingstab.h"
#include "app/bridge.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

// In the ring process: shows Settings, the welcome guide and About in the windows copy, the second copy of
// the program that owns the bus name "app.ondrel.Ondrel.windows". When the copy runs it gets a bridge
// message and is brought to the front; otherwise it is started with arguments that say what to show.
// While a start is under way further requests are dropped, until the copy appears on the bus or the start
// limit passes, so that a start that never completes cannot block later requests.
class WindowsLauncher final : public QObject {
    Q_OBJECT
public:
    struct Environment {
        // Starts the copy with these arguments after the program; false when it could not start.
        std::function<bool(const QStringList &arguments)> start;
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
    QTimer m_limit;
};
