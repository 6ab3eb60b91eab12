#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtGlobal>

#include <QHash>
#include <QImage>

#include <functional>
#include <optional>

class QScreen;

namespace platform {
struct RunningApp;
}

// The Desktops of the display the ring is on, as the Desktops item shows them.
namespace Desktops {

// One space: a Desktop, or a full-screen space when `fullScreenApp` is present.
struct Space {
    qint64 id = 0;
    std::optional<qint32> fullScreenApp; // the full-screen app's process; 0 when none was found

    bool isDesktop() const { return !fullScreenApp.has_value(); }
    bool operator==(const Space &) const = default;
};

// One display and its spaces, in the order the window manager keeps them.
struct Display {
    QString id;         // the display's identifier; empty when unknown
    qint64 current = 0; // the id of the space the display shows now; 0 when unknown
    QList<Space> spaces;

    // The position of the first space whose id is `current`.
    std::optional<qsizetype> currentIndex() const
    {
        for (qsizetype i = 0; i < spaces.size(); ++i)
            if (spaces[i].id == current)
                return i;
        return std::nullopt;
    }
    bool operator==(const Display &) const = default;
};

// One tile of the Desktops item: a space of one display with the apps that have windows on it.
struct Tile {
    qint64 id = 0;                       // the space id
    qint64 index = 0;                    // position among the display's spaces, from 0
    std::optional<int> number;           // Desktop number counted across displays; absent for a full-screen space
    std::optional<qint32> fullScreenApp; // as in Space
    bool isCurrent = false;              // the display shows this space now
    QList<qint32> apps;                  // one process per app with a window on the space
    QStringList appNames;                // names of those apps; an app without a name is skipped
    QList<QUrl> appURLs;                 // their desktop entries; an app without one is skipped
    std::optional<QString> fullScreenName;
    std::optional<QUrl> fullScreenURL;

    // "Desktop 3", or the full-screen app's name.
    QString title() const;
    // "Full screen", "No windows", or the names of the apps as a list.
    QString detail() const;

    bool operator==(const Tile &) const = default;
};

// Apps with a window on each space: space id → processes, each space's in the order of their frontmost window.
using AppsBySpace = QHash<qint64, QList<qint32>>;
// The running app of a process; none when no app of the workspace has that process.
using AppLookup = std::function<std::optional<platform::RunningApp>(qint32 pid)>;

// Whether the window manager publishes desktops.
bool isAvailable();
// The displays and their spaces. The window manager's desktops span every monitor, so there is one
// display; empty when no desktops are published.
QList<Display> displays();
// The display of `count` desktops with `current` shown: desktop n is the space of id n + 1, so that the
// id 0 keeps meaning "unknown".
Display display(int count, std::optional<int> current);
// The space id of a desktop number (from 0) and back.
constexpr qint64 spaceId(quint32 desktop) { return qint64(desktop) + 1; }
// Which regular apps have windows on which desktop. Reads the window list; may run on any thread.
AppsBySpace appsBySpace();
// The identifier of the display that shows the screen; none for no screen.
std::optional<QString> displayID(const QScreen *screen);
// The tiles of one display (see the implementation for the choice of display and the numbering).
QList<Tile> tiles(const QList<Display> &displays, const std::optional<QString> &displayID, const AppsBySpace &apps);
QList<Tile> tiles(const QList<Display> &displays, const std::optional<QString> &displayID, const AppsBySpace &apps,
                  const AppLookup &lookup);
// A thumbnail (at most 400 pixels on its longer side) of the desktop picture behind the screen; none when it
// cannot be read. Main thread only.
std::optional<QImage> picture(const QScreen *screen);
// Shows all windows of all desktops. No window manager offers that overview through a standard request, so
// on X11 it is the absent path: a beep.
void missionControl();

} // namespace Desktops
