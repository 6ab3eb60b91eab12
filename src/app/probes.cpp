/*
 * Runs one-shot diagnostics against the desktop: workspaces and switching between them, an
 * application's commands, drop tiles, menus, badges and windows. The formatting functions turn
 * data handed to them into lines and ask the system nothing themselves. The run functions gather
 * that data, then hand the lines to ProbeReport::write or print them, and return the exit status,
 * which tells whether the output was written and not whether the probed action worked. Pauses run
 * a nested event loop, so an application object must exist first.
 */
#include "app/probes.h"

#include "app/logging.h"
#include "app/probereport.h"
#include "drop/actiontiles.h"
#include "drop/availability.h"
#include "platform/accessibility.h"
#include "platform/preferences.h"
#include "ring/settingskeys.h"
#include "platform/registry.h"
#include "platform/workspace.h"
#include "ring/appsource.h"
#include "ring/settings.h"
#include "system/appcommands.h"
#include "system/appexpose.h"
#include "system/desktoproute.h"
#include "system/desktopswitcher.h"
#include "system/dockbadges.h"
#include "system/dockmenu.h"
#include "system/windowsource.h"

#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QSaveFile>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace Probes {

namespace {

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Lets the event loop run for a while (the probes' pauses; the work queued meanwhile runs).
void pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Empty when the workspace service is not installed, the process is not listed or it has no name;
// callers put the process number in its place.
QString runningName(qint32 pid)
{
    if (auto *workspace = platform::serviceIfInstalled<platform::Workspace>()) {
        for (const auto &app : workspace->runningApplications()) {
            if (app.pid == pid && app.localizedName && !app.localizedName->isEmpty())
                return *app.localizedName;
        }
    }
    return {};
}

std::vector<RingApp> ringApps()
{
    // Defaults must be registered before appSet() is read, which decides whether open applications
    // join those of the Dock.
    Settings::registerDefaults();
    return AppSource::ringApps(Settings::appSet() == AppSet::dockAndOpen);
}

void printLine(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
}

// The tiles are 128 points square, written at twice that.
constexpr int tilePixels = 256;

// One tile picture, put in place whole. A picture already at the name is replaced; a link there is replaced
// by the picture rather than written through, so nothing outside the folder changes.
bool writePicture(const QImage &picture, const QString &path)
{
    // Stays empty on success; each branch that fails sets the text used for both the log and
    // standard error.
    QString problem;
    if (picture.isNull()) {
        problem = QStringLiteral("the tile could not be drawn");
    } else if (QFileInfo(path).isSymLink() && !QFile::remove(path)) {
        problem = QStringLiteral("the link there could not be removed");
    } else {
        // The writer is given a device and so has no file name to take a format from, hence the
        // explicit "PNG". Only a complete picture reaches commit(); after a failed write the
        // temporary file is dropped and an earlier picture stays.
        QSaveFile file(path);
        QImageWriter writer(&file, "PNG");
        if (!file.open(QIODevice::WriteOnly))
            problem = file.errorString();
        else if (!writer.write(picture))
            problem = writer.errorString();
        else if (!file.commit())
            problem = file.errorString();
    }
    if (problem.isEmpty())
        return true;
    qCWarning(lcApp) << "tile picture not written:" << path << problem;
    std::fprintf(stderr, "could not write %s: %s\n", qPrintable(path), qPrintable(problem));
    return false;
}

} // namespace

// Turns a menu into one line per item and calls itself for submenus, whose lines follow their
// parent's, indented six columns further.
QStringList dumpMenu(const QList<MenuItem> &items, const QString &indent)
{
    QStringList lines;
    for (const MenuItem &item : items) {
        if (item.kind == MenuItem::Kind::separator) {
            lines << indent + QStringLiteral("────");
            continue;
        }
        // Each mark is two characters wide, so titles line up whether marked or not. The state
        // goes before the alternate flag: an alternate item that is on shows only the tick.
        QString mark = QStringLiteral("  ");
        if (item.state == MenuItem::State::on)
            mark = QStringLiteral("✓ ");
        else if (item.state == MenuItem::State::mixed)
            mark = QStringLiteral("◆ ");
        else if (item.isAlternate)
            mark = QStringLiteral("⌥ ");
        const bool sub = item.kind == MenuItem::Kind::submenu;
        lines << indent + mark + item.title + (sub ? QStringLiteral(" ▸") : QString());
        if (sub)
            lines << dumpMenu(item.children, indent + QStringLiteral("      "));
    }
    return lines;
}

// Lists each display with its spaces numbered from 1, starting over on each display. Full-screen
// spaces take a number too, so the number shown is the one that "go" expects in runDesktops.
QStringList displayListing(const QList<Desktops::Display> &displays, const std::function<QString(qint32 pid)> &appName)
{
    QStringList lines;
    for (const Desktops::Display &display : displays) {
        lines << QStringLiteral("display ") + display.id;
        int n = 0;
        for (const Desktops::Space &space : display.spaces) {
            QString name = QStringLiteral("Desktop");
            if (!space.isDesktop()) {
                // Relies on a space that is no desktop having its fullScreenApp set. Without a
                // name for process 4711 the line reads "full screen 4711".
                name = appName(*space.fullScreenApp);
                if (name.isEmpty())
                    name = QStringLiteral("full screen %1").arg(*space.fullScreenApp);
            }
            lines << QStringLiteral("  %1. %2 [id %3]%4")
                         .arg(++n)
                         .arg(name)
                         .arg(space.id)
                         .arg(space.id == display.current ? QStringLiteral(" ← current") : QString());
        }
    }
    return lines;
}

QStringList badgeReport(bool trusted, const QHash<QString, QString> &badges)
{
    QStringList lines{QStringLiteral("Accessibility: ") + boolText(trusted), QStringLiteral("Badges: %1").arg(badges.size())};
    QStringList paths = badges.keys();
    // A hash gives its keys in no fixed order; sorting makes two reports comparable line by line.
    std::sort(paths.begin(), paths.end()); // code-point order
    for (const QString &path : std::as_const(paths))
        lines << path + QStringLiteral(": ") + badges.value(path);
    return lines;
}

QString quotedList(const QStringList &titles)
{
    QStringList quoted;
    for (QString title : titles) {
        // Backslashes are doubled before quotes are escaped; the other way round, the backslashes
        // added for the quotes would be doubled as well. The title say "hi" comes out as "say
        // \"hi\"".
        title.replace(QLatin1String("\\"), QLatin1String("\\\\")).replace(QLatin1String("\""), QLatin1String("\\\""));
        quoted << QLatin1Char('"') + title + QLatin1Char('"');
    }
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// Reports the displays, the applications on each space and the display under the pointer. With "go
// N" among the arguments it also tries to switch that display to its Nth space and reports whether
// the switch arrived.
int runDesktops(const QString &output, const QStringList &arguments)
{
    QStringList lines;
    // Workspaces here are the window manager's desktops, which span all monitors: never separate per screen.
    lines << QStringLiteral("available: %1, Accessibility: %2, separate Spaces: false")
                 .arg(boolText(Desktops::isAvailable()), boolText(WindowSource::isTrusted()));
    const QList<Desktops::Display> displays = Desktops::displays();
    lines << displayListing(displays, runningName);

    // Times the appsBySpace() query alone; names are looked up after the reading is taken.
    QElapsedTimer timer;
    timer.start();
    const Desktops::AppsBySpace apps = Desktops::appsBySpace();
    lines << QString::asprintf("apps by space (%.1f ms):", double(timer.nsecsElapsed()) / 1e6);
    QList<qint64> spaces = apps.keys();
    std::sort(spaces.begin(), spaces.end());
    for (const qint64 space : std::as_const(spaces)) {
        QStringList names;
        for (const qint32 pid : apps.value(space)) {
            const QString name = runningName(pid);
            names << (name.isEmpty() ? QString::number(pid) : name);
        }
        lines << QStringLiteral("  %1: %2").arg(space).arg(names.join(QStringLiteral(", ")));
    }

    const QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    const std::optional<QString> id = screen ? Desktops::displayID(screen) : std::nullopt;
    // Points into displays, which must stay unchanged until the function ends: the switch below
    // still reads the spaces from it.
    const Desktops::Display *matched = nullptr;
    // A sole display matches whatever the screen's identifier is, even when the pointer is on no
    // known screen. With several, the identifiers must agree, ignoring case.
    if (displays.size() == 1) {
        matched = &displays.first();
    } else {
        for (const Desktops::Display &display : displays) {
            if (display.id.compare(id.value_or(QString()), Qt::CaseInsensitive) == 0) {
                matched = &display;
                break;
            }
        }
    }
    lines << QStringLiteral("pointer on %1 %2 → %3")
                 .arg(screen ? screen->name() : QStringLiteral("?"), id.value_or(QStringLiteral("?")),
                      matched ? matched->id : QStringLiteral("no display found"));

    const auto go = arguments.indexOf(QStringLiteral("go"));
    const std::optional<qsizetype> current = matched ? matched->currentIndex() : std::nullopt;
    bool ok = false;
    // A missing value or one that is no number leaves ok false, and the whole switch is then
    // skipped without a line in the report.
    const qint64 n = go >= 0 && go + 1 < arguments.size() ? arguments[go + 1].toLongLong(&ok) : 0;
    // N counts from 1 and the list from 0: with three spaces, 1 to 3 pass and become t = 0 to 2.
    // The current position is required because the route starts from it.
    if (ok && current && n - 1 >= 0 && n - 1 < matched->spaces.size()) {
        const qsizetype t = n - 1;
        // The desktop's number counted across all displays in listing order, leaving out
        // full-screen spaces; a full-screen target has none. Say an earlier display has three
        // desktops and the matched one holds desktop, full screen, desktop: for "go 3" before is 3
        // + 1 = 4, so the number is 5.
        std::optional<int> number;
        if (matched->spaces[t].isDesktop()) {
            int before = 0;
            for (const Desktops::Display &display : displays) {
                if (display.id == matched->id)
                    break;
                before += int(std::count_if(display.spaces.begin(), display.spaces.end(),
                                            [](const Desktops::Space &s) { return s.isDesktop(); }));
            }
            for (qsizetype i = 0; i < t; ++i)
                before += matched->spaces[i].isDesktop() ? 1 : 0;
            number = before + 1;
        }
        const QVariantMap hotkeys = Desktops::hotkeys();
        const std::optional<Desktops::Route> route = Desktops::route(*current, t, number, hotkeys);
        lines << QStringLiteral("go %1 (Desktop number %2): %3")
                     .arg(n)
                     .arg(number ? QString::number(*number) : QStringLiteral("–"))
                     .arg(route ? Desktops::describe(*route) : QStringLiteral("nothing to press"));
        // Started before the keys are pressed, so the time reported covers the pressing as well.
        QElapsedTimer since;
        since.start();
        // Lives to the end of this block and thus through the polling, while the event loop runs.
        DesktopSwitcher switcher;
        if (route)
            switcher.press(*route, int(t));
        bool landed = false;
        // Up to 80 polls of 50 ms make the 4 s named below, plus the time the queries take. The
        // displays are read afresh each time and compared with the target's id from the first
        // reading. The wait happens even when there was no route to press.
        for (int poll = 0; poll < 80 && !landed; ++poll) {
            pause(50);
            for (const Desktops::Display &display : Desktops::displays()) {
                if (display.id == matched->id && display.current == matched->spaces[t].id) {
                    lines << QString::asprintf("landed after %.2f s", double(since.elapsed()) / 1000.0);
                    landed = true;
                }
            }
        }
        if (!landed)
            lines << QStringLiteral("didn't land in 4 s");
        lines << displayListing(Desktops::displays(), runningName);
    }
    return ProbeReport::write(output, lines, true) ? 0 : 1;
}

int runAppCommand(qint32 pid, const QString &title, const QString &output)
{
    const QList<AppCommand> commands = AppCommands::newCommands(pid);
    // The commands themselves come first and their direct children after them, so a command wins
    // over a child with the same title. The loop walks commands and not search, which grows
    // meanwhile; deeper levels are not searched.
    QList<AppCommand> search = commands;
    for (const AppCommand &command : commands)
        search << command.children;
    // Points into search, so nothing may be added to that list from here on.
    const AppCommand *match = nullptr;
    for (const AppCommand &command : std::as_const(search)) {
        if (command.title == title) {
            match = &command;
            break;
        }
    }
    QStringList titles;
    for (const AppCommand &command : commands)
        titles << command.title;
    QStringList lines{QStringLiteral("commands: ") + quotedList(titles)};
    const qint64 staleAfter = platform::Preferences::standard().integer(QString::fromLatin1(Settings::staleAfterKey));
    // The wait falls between reading the commands and using one, which shows whether an element
    // obtained earlier still answers later. It is capped at an hour, which also keeps the
    // milliseconds within an int.
    if (staleAfter > 0)
        pause(int(std::min<qint64>(staleAfter, 3600) * 1000));
    if (!match) {
        lines << QStringLiteral("no ") + title;
    } else {
        auto *accessibility = platform::serviceIfInstalled<platform::Accessibility>();
        // Asked before the press, so that the answer describes the element as the wait left it and
        // not as the press did.
        const std::optional<QString> name = accessibility ? accessibility->name(match->element) : std::nullopt;
        // Errors are the accessibility service's answer: 0 when it answered, -1 when it did not.
        lines << QStringLiteral("still there: %1 %2").arg(name ? 0 : -1).arg(name.value_or(QStringLiteral("-")));
        const bool pressed = accessibility && accessibility->press(match->element);
        lines << QStringLiteral("press: %1").arg(pressed ? 0 : -1);
        // The application is brought forward whether or not the press succeeded; 1.5 s later the
        // report names whichever application is then in front.
        if (auto *workspace = platform::serviceIfInstalled<platform::Workspace>()) {
            for (const auto &app : workspace->runningApplications()) {
                if (app.pid != pid)
                    continue;
                AppSource::activate(app);
                pause(1500);
                const auto front = workspace->frontmostApplication();
                lines << QStringLiteral("frontmost after: ")
                             + (front && front->localizedName ? *front->localizedName : QStringLiteral("?"));
                break;
            }
        }
    }
    return ProbeReport::write(output, lines) ? 0 : 1;
}

// Returns one line per group that has actions and writes the pictures along the way. A group of
// three actions gives eight files: a slot and three tiles, each light and dark. The failed pointer
// may be null; otherwise it is set to true if the folder or any picture could not be made.
QStringList writeTileImages(const QString &folder, const QList<QUrl> &files, const QList<DropAction> &actions, bool *failed)
{
    // Without its folder no picture can be written: that is said once, and the lines still come.
    const bool made = QDir().mkpath(folder);
    if (!made) {
        qCWarning(lcApp) << "the folder for the tile pictures cannot be made:" << folder;
        std::fprintf(stderr, "could not make %s\n", qPrintable(folder));
    }
    bool missed = !made;
    const QDir into(folder);
    QStringList lines;
    for (const DropAction::Group group : {DropAction::Group::convert, DropAction::Group::tools}) {
        QList<DropAction> members;
        QStringList raws;
        for (const DropAction action : actions) {
            if (action.group() == group) {
                members << action;
                raws << action.rawValue();
            }
        }
        // A group without actions gets neither a line nor a slot picture.
        if (members.isEmpty())
            continue;
        const QString name = toRaw(group);
        lines << name + QStringLiteral(": ") + raws.join(QLatin1Char(' '));
        for (const bool dark : {false, true}) {
            if (!made)
                break;
            const QString look = dark ? QStringLiteral("dark") : QStringLiteral("light");
            const QString slot = QStringLiteral("slot-%1-%2.png").arg(name, look);
            // The call stands on the right of |=, so it runs even after an earlier failure: one
            // bad picture does not keep the others from being written.
            missed |= !writePicture(ActionTiles::groupImage(group, dark, files, tilePixels), into.filePath(slot));
            for (const DropAction action : std::as_const(members)) {
                const QString tile = QStringLiteral("%1-%2.png").arg(action.rawValue(), look);
                missed |= !writePicture(ActionTiles::icon(action, dark, tilePixels), into.filePath(tile));
            }
        }
    }
    if (failed)
        *failed = missed;
    return lines;
}

int runTileImages(const QString &folder, const QStringList &files)
{
    QList<QUrl> urls;
    // Relative paths are resolved against the current directory, since a file URL needs an
    // absolute one.
    for (const QString &file : files)
        urls << QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath());
    bool failed = false;
    // The call is finished before the loop's first pass, so the pictures are done, and failed is
    // set, before any line is printed.
    for (const QString &line : writeTileImages(folder, urls, Availability::available(urls), &failed))
        printLine(line);
    std::fflush(stdout);
    return failed ? 1 : 0;
}

int runMenu(const QString &output)
{
    const std::vector<RingApp> apps = ringApps();
    QStringList lines{QStringLiteral("Accessibility: ") + boolText(WindowSource::isTrusted()),
                      QStringLiteral("Show All Windows available: ") + boolText(AppExpose::isAvailable())};
    for (const RingApp &app : apps) {
        // Ring entries that are no applications are left out, as this report covers application
        // menus only.
        if (!app.isApp())
            continue;
        lines << QString() << QStringLiteral("== ") + app.name + (app.isRunning() ? QString() : QStringLiteral(" (not running)"));
        lines << dumpMenu(DockMenu::build(app, std::nullopt));
    }
    return ProbeReport::write(output, lines) ? 0 : 1;
}

int runDockBadges(const QString &output)
{
    return ProbeReport::write(output, badgeReport(WindowSource::isTrusted(), DockBadges::read())) ? 0 : 1;
}

int listWindows()
{
    const std::vector<RingApp> apps = ringApps();
    const bool trusted = WindowSource::isTrusted();
    // Read once for the whole listing; a process missing from the result counts as 0 visible
    // windows.
    const QHash<qint32, int> counts = WindowSource::visibleCounts();
    printLine(QStringLiteral("Accessibility: ") + (trusted ? QStringLiteral("allowed") : QStringLiteral("not allowed — titles need it")));
    // Numbers start at 0, unlike those of displayListing, and applications that are not running
    // take one too.
    int k = 0;
    for (const RingApp &app : apps) {
        const std::optional<qint32> pid = app.pid();
        if (!pid) {
            printLine(QStringLiteral("%1. %2 — not running (pinned in the Dock)").arg(k++).arg(app.name));
            continue;
        }
        printLine(QStringLiteral("%1. %2 — %3 visible").arg(k++).arg(app.name).arg(counts.value(*pid)));
        // Without the permission only the counts are printed, as the window lines depend on
        // titles.
        if (!trusted)
            continue;
        for (const WindowInfo &window : WindowSource::windows(*pid))
            printLine(QStringLiteral("     %1 %2").arg(window.isMinimized ? QStringLiteral("▾") : QStringLiteral("•"),
                                                   window.title.isEmpty() ? QStringLiteral("(untitled)") : window.title));
    }
    std::fflush(stdout);
    return 0;
}

} // namespace Probes
