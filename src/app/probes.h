#pragma once

#include "drop/dropaction.h"
#include "ring/menumodel.h"
#include "system/desktops.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

// The diagnostic probes of the command line: what the ring process would see of this desktop, as text.
// Each report function only formats what it is given; the run functions read the live desktop, write the
// report and give the exit status (1 when the report could not be written).
namespace Probes {

// A menu model dumped with an indent: separators "────", items with a two-character mark (✓ on, ◆ mixed,
// ⌥ alternate) and " ▸" before a submenu, whose items follow six spaces further in.
QStringList dumpMenu(const QList<MenuItem> &items, const QString &indent = QStringLiteral("  "));

// The display listing of the Desktops probe; `appName` names a full-screen space's app.
QStringList displayListing(const QList<Desktops::Display> &displays, const std::function<QString(qint32 pid)> &appName);

// "Accessibility: …", "Badges: N", then one line per badge in ascending order of the path.
QStringList badgeReport(bool trusted, const QHash<QString, QString> &badges);

// A bracketed list of quoted titles with backslash escapes: ["New Window", "New \"Tab\""].
QString quotedList(const QStringList &titles);

// The tile pictures of the drop actions offered for `files` (`actions`, in offering order), written into
// `folder` (made first, with its parents): for each group with members, the light then the dark group slot
// ("slot-convert-light.png") and each member's tile ("toJPEG-light.png"), 256 pixels square, a picture already
// there replaced. Returns one line per such group, "convert: toJPEG toPNG"; `failed` is set when the folder or
// a picture could not be written (that picture is skipped, the others are still written).
QStringList writeTileImages(const QString &folder, const QList<QUrl> &files, const QList<DropAction> &actions,
                            bool *failed = nullptr);

int runDesktops(const QString &output, const QStringList &arguments);
int runAppCommand(qint32 pid, const QString &title, const QString &output);
int runTileImages(const QString &folder, const QStringList &files);
int runMenu(const QString &output);
int runDockBadges(const QString &output);
int listWindows();

} // namespace Probes
