#pragma once

#include "triggers/shortcut.h"

#include <QList>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QMenu;
class QSystemTrayIcon;

// The ring process's status menu, shown from its tray icon: two hints naming the installed shortcut, then
// Show Ring, Settings…, Welcome Guide…, About Ondrel, Check for Updates… (only where updates can be
// checked), and Quit Ondrel. Each time the menu opens, a shortcut that others also use, or that could not be
// installed at all, is named at the top with "Choose Another Shortcut…".
class StatusMenu final : public QObject {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> showRing;
        std::function<void()> showSettings;
        std::function<void()> showWelcome;
        std::function<void()> showAbout;
        std::function<void()> checkForUpdates; // empty: the row is left out
        std::function<void()> chooseShortcut;
        std::function<void()> quit;
    };
    struct Shortcuts {
        // The installed shortcut; none while recording or when nothing is installed.
        std::function<std::optional<Shortcut>()> registered;
        // The shortcut that could not be installed at all; none when something is.
        std::function<std::optional<Shortcut>()> unavailable;
        // What others also use the shortcut for; none when nobody does.
        std::function<std::optional<QString>(const Shortcut &)> conflict;
    };

    StatusMenu(Actions actions, Shortcuts shortcuts, QObject *parent = nullptr);
    ~StatusMenu() override;

    QMenu *menu() const { return m_menu.get(); }

    // Sets the hints' titles from the installed shortcut (the stored one while none is installed).
    void refreshHints();
    // Replaces the conflict rows at the top; called each time the menu opens.
    void refreshConflictItems();

    // Shows the tray icon with this menu. A tray host that starts later (as one started at login often
    // does), or that goes away and comes back, takes the icon then. False when the desktop has no tray now
    // (said once in the log); the other ways in (the triggers, the ondrel://ring address) work either way.
    bool showInTray();
    QSystemTrayIcon *trayIcon() const { return m_tray; }

private:
    Shortcut shown() const;

    Actions m_actions;
    Shortcuts m_shortcuts;
    std::unique_ptr<QMenu> m_menu;
    QList<QAction *> m_hints;
    QList<QAction *> m_conflictItems;
    QSystemTrayIcon *m_tray = nullptr;
    static constexpr int trayRetryMs = 1000; // how often a tray host is looked for until the icon is docked
};
