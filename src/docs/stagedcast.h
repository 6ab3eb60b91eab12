#pragma once

#include "ring/ringapp.h"
#include "system/windowinfo.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The documentation's one fixed staged cast of apps, mock windows and sample files, which every renderer
// (pictures, share card, films) shows. Nothing here reads the user's apps, windows or files.
namespace DocsShots {

// What a mock window's drawn picture shows.
struct Sketch {
    enum class Kind { web, notes, mail, code, terminal, photos };
    Kind kind = Kind::notes;
    QColor from, to; // web: the start and end of the page's hero banner

    static Sketch web(QColor from, QColor to) { return {Kind::web, from, to}; }
    static Sketch of(Kind kind) { return {kind, {}, {}}; }
};

// One mock window of a staged app.
struct StagedWindow {
    QString title;
    Sketch sketch;
    bool minimized = false;
    std::optional<QString> page; // a pre-rendered page picture that replaces the sketch when it loads
};

// One app of the cast: the desktop entry it stands for, its shown name and theme icon names (the first
// the theme holds is drawn), its staged process id (none: not running, no window list) and its windows.
struct Member {
    QString path;
    QString name;
    QStringList icons;
    std::optional<qint32> pid;
    QList<StagedWindow> windows;
};

// The staged ring content every renderer shows.
struct Staged {
    QList<RingApp> apps;
    QHash<qint32, QList<WindowInfo>> windows; // by staged process id
    QHash<quint32, QImage> images;            // the mock windows' pictures by window id
    std::optional<QString> folder;            // the sample downloads folder
    int downloadsIndex = 0;                   // the Downloads slot in `apps`

    // `windows` with each list replaced by its length.
    QHash<qint32, int> counts() const;
    // The window counts of `apps` in ring order: 0 for a slot without pid or entry.
    QList<int> slotCounts() const;
};

// The twelve apps of the cast in ring order; slot i runs as pid 9001 + i, or not at all.
const QList<Member> &cast();
// The desktop entries behind the overflow slot's picture.
const QList<Member> &overflow();
// Notification badge texts by app name.
const QHash<QString, QString> &badges();
// The staged city of the notes, photos and encyclopedia pages.
QString city();
// The window titles the film looks its windows up by.
QString homePageTitle();
QString quickstartTitle();

// The folder of the pre-rendered page pictures: "staged-windows" beside the executable.
QString pagesFolder();
// `pagesFolder()`/<name>-dark.jpg or -light.jpg; null when missing or unreadable.
QImage page(const QString &name, bool dark);

// The staged content for an appearance: the cast's slots, their mock windows with ids from 5001 on, a fresh
// folder of eight empty sample files, the Downloads folder and the Trash. Needs a StagedDesktop installed
// (for the names and icons of the entries). Main thread.
Staged stage(bool dark);

} // namespace DocsShots
