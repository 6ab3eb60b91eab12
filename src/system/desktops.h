#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <QtGlobal>

#include <optional>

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

} // namespace Desktops
