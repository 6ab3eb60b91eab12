#pragma once

#include "app/commandline.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// What one start of the executable is, decided from its arguments by the fixed order of the role table:
// the first row whose test passes wins, a row whose values are missing or do not parse is skipped.
enum class Mode {
    dropAction,    // "--drop-action": the drop-action child
    editor,        // "--window": the editor child
    snapshot,      // "--snapshot" output [N]
    desktopsProbe, // "--desktops-probe" output
    appCommand,    // "--app-command" pid title output
    tileImages,    // "--tile-images" folder file…
    menuProbe,     // "--menu-probe" output
    dockBadges,    // "--dock-badges" output
    launchVideo,   // "--launch-video" output
    wallpapers,    // "--wallpapers" folder
    cover,         // "--cover" output
    ringOn,        // "--ring-on" picture output x y
    shareImage,    // "--share-image" output
    docsShots,     // "--docs-shots" folder
    memoryProbe,   // "--memory-probe" path [N]
    listWindows,   // "--list-windows"
    editDemo,      // "--edit-demo" take output
    demoCheck,     // "--demo-check" output
    help,          // "--help": the usage on standard output
    version,       // "--version": the version on standard output
    badOption,     // an option no row knows: the usage on standard error
    missingValues, // a tool's option without the values it needs: says which, exit status 1
    windowsCopy,   // "--windows": the copy that shows Settings, the welcome guide and About
    ringProcess,   // everything else
};

struct Invocation {
    Mode mode = Mode::ringProcess;
    qsizetype index = -1;  // position of the mode's option in the arguments; −1 for the two normal starts
    QString path;          // the first value: output, folder or picture; the option of badOption and
                           // missingValues
    QString second;        // the second value where a row has one: the title, the ring-on output, the output of
                           // "--edit-demo"; what missingValues' option needs
    QString third;         // "--app-command"'s output
    qint32 pid = 0;        // "--app-command"
    qint64 cycles = 40;    // "--memory-probe"
    std::optional<CommandLine::SnapshotArgs> snapshot;
    std::optional<QList<double>> stills; // "--launch-video": none makes the video, a list (even empty) stills
    bool portrait = false;  // "--portrait" anywhere
    bool launch = false;    // "--launch" anywhere
    bool light = false;     // "--light" anywhere
    double x = 0, y = 0;    // "--ring-on"
    bool recordDemo = false; // "--record-demo": mark the welcome guide done, then the normal start
};

namespace CommandLine {

// A floating-point number and nothing else.
std::optional<double> realNumber(const QString &text);
// The still times after the first "--stills": pieces split at ",", empty ones dropped, those that are no
// number left out; none when "--stills" is absent or last.
std::optional<QList<double>> stills(const QStringList &args);

// Decides the row. `picture` tells whether a file loads as a picture (row 12 needs it); empty: assume so.
// "--help" and "--version" anywhere come before every row but the two children's; a normal start whose
// arguments hold an option that nothing reads (an argument that begins with "-" and is none of ours) is
// badOption, so that a mistyped option does not start the launcher. A tool's option (or "--record-demo")
// that no row could take for want of its values is missingValues: a tool asked for never becomes a start of
// the launcher that makes nothing.
Invocation classify(const QStringList &args, const std::function<bool(const QString &path)> &picture = {});
// The options and flags the command line knows, the roles' and the tools' alike.
const QStringList &knownOptions();
// The usage text, as "--help" prints it (ends with a line feed).
QString usage();

} // namespace CommandLine
