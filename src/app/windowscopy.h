#pragma once

#include "settingsui/settingstab.h"
#include "app/settingswindows.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <optional>

class QWindow;

// The second copy of the program, started with "--windows": it shows the Settings window, the welcome
// guide and About, answers the ring process's bridge messages, tells the ring process about settings
// changes and shortcut recordings, and ends when its last window closes.
class WindowsCopy final : public QObject {
    Q_OBJECT
public:
    // What the arguments after "--windows" ask for.
    struct Request {
        enum class What { quit, settings, welcome, about };
        What what = What::quit;
        SettingsTab page = SettingsTab::general;
        std::optional<qint64> step;
        friend bool operator==(const Request &, const Request &) = default;
    };
    static Request parse(const QStringList &arguments);

    // A burst of settings changes closer together than this sends one message, this long after the last.
    static constexpr int settingsDebounceMs = 150;

    explicit WindowsCopy(std::unique_ptr<SettingsWindows> windows, QObject *parent = nullptr);
    ~WindowsCopy() override;

    // Whether this process is the windows copy (platform::processRole(), which main() sets).
    static bool isRunning();

    // Listens for what the ring process tells a windows copy the moment it appears (the shortcut in force).
    // Called before the copy claims its bus name, which is when the ring process tells it.
    static void listenBeforeClaiming();
    // Registers the observers and bridge handlers and shows what the arguments ask for; false when they ask
    // for nothing (the copy then ends).
    bool start(const QStringList &arguments);

    // What a second start of the windows copy asked for (its arguments after the program), shown here.
    void handOver(const QStringList &arguments);

    bool isSettingsChangePending() const { return m_changed.isActive(); }

    // A window of this copy that another program destroyed (platform/x11/x11windowloss.h): closed as its
    // user would have closed it, so that it is made anew when asked for again. With nothing else shown the
    // copy ends, and the ring process starts a new one at the next request.
    void windowLost(QWindow *window);

private:
    void show(const Request &request);

    std::unique_ptr<SettingsWindows> m_windows;
    QTimer m_changed;
};
