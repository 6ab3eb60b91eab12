#pragma once

#include "app/triggerinstaller.h"
#include "platform/timer.h"
#include "triggers/shortcutnotifications.h"

#include <QObject>
#include <QUrl>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>

class RingController;
class StatusMenu;
class WindowsLauncher;
namespace platform {
class ChildProcess;
}

// The ring process: the one place where the ring, the triggers, the status menu and the windows copy's
// launcher meet: the triggers and the status menu call the ring, and its signals reach the windows copy. start() runs the start-up in its fixed order; the rest reacts to settings changes, the
// bridge, the end of the windows copy, the ondrel://ring address and the end of the process.
class AppDelegate final : public QObject {
    Q_OBJECT
public:
    // The services the start-up calls, in their order; the real ones are standardEnvironment()'s.
    struct Environment {
        std::function<void()> migrate;
        std::function<void()> registerDefaults;
        std::function<void()> noteMenuBarLanguage;
        std::function<void()> startRecentApps;
        std::function<void()> startThumbnails;
        // Shows the status menu in the tray; false where the desktop has none.
        std::function<bool(StatusMenu &menu)> showTray;
        std::function<void()> startDisplayP3;
        std::function<void()> fillMissingIcons;
        // Brings the dock-hiding wish of `owner` in line with `hide`.
        std::function<void(bool hide, const QString &owner)> wantDockHidden;
        // Calls `quit` when the process is asked to end (SIGTERM, SIGINT), for as long as the handle lives.
        std::function<std::unique_ptr<QObject>(std::function<void()> quit)> onTermination;
        std::function<bool()> isTrusted;
        platform::TimerFactory timers;
        // Runs `action` on the main thread after `delay` (0: as soon as the current work is done).
        std::function<void(std::chrono::milliseconds delay, std::function<void()> action)> after;
        // Closes the pop-up menu that is up, if any.
        std::function<void()> dismissMenu;
        std::function<std::unique_ptr<platform::ChildProcess>(const QStringList &arguments)> makeWindowsCopy;
        std::function<void(qint64 pid)> activateProcess;
        // Runs the drop action named by its raw value on the files, as if they were let go on it at the
        // pointer; false when no action has that name.
        std::function<bool(const QString &action, const QList<QUrl> &files)> runDropAction;
        // Ends the event loop; main() then ends the process (starting it again with `restartArguments()`
        // when a restart was asked for).
        std::function<void()> quit;
    };
    static Environment standardEnvironment();

    // `ring`: the one ring of the process, which outlives the delegate.
    AppDelegate(RingController &ring, Environment environment, QObject *parent = nullptr);
    ~AppDelegate() override;

    // The start-up; `arguments` are the process's (start options and ondrel:// addresses).
    void start(const QStringList &arguments);
    // Opens the ring for each ondrel://ring address among the arguments; others are ignored.
    void openUrls(const QStringList &arguments);
    // Withdraws the dock-hiding wish; called once when the process ends.
    void terminate();

    // Set by a restart message: main() starts the program again with these after the loop has ended.
    const std::optional<QStringList> &restartArguments() const { return m_restart; }

    TriggerInstaller &triggers() { return *m_triggers; }
    StatusMenu &statusMenu() { return *m_menu; }
    WindowsLauncher &windows() { return *m_windows; }

private:
    void applyDockHiding();
    void applySettings();
    void handleStartOptions(const QStringList &arguments);
    // The chosen shortcut's rejection while a fallback runs in its place; none otherwise.
    std::optional<ShortcutRejection> rejectionInForce() const;

    RingController &m_ring;
    Environment m_env;
    std::unique_ptr<WindowsLauncher> m_windows;
    std::unique_ptr<TriggerInstaller> m_triggers;
    std::unique_ptr<StatusMenu> m_menu;
    std::unique_ptr<QObject> m_termination;
    bool m_dockHiddenByUs = false;
    bool m_terminated = false;
    std::optional<QStringList> m_restart;
};
