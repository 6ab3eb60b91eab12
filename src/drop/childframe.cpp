/*
 * Carries a drop's command from the ring to a child process and lets that child end tidily.
 * arguments() writes the line and parse() reads it back, so the two have to change together;
 * reachable() then swaps names that cannot be opened as they are for links. watchStop() ties the
 * removal of unfinished output to SIGTERM, and qtArguments() gives the Qt application a command
 * line without any of the above.
 */
#include "drop/childframe.h"

#include "drop/givennames.h"
#include "drop/logging.h"
#include "drop/naming.h"
#include "platform/rawnames.h"
#include "platform/stopsignal.h"

namespace ChildFrame {

QStringList arguments(const QString &mode, const Command &command)
{
    QStringList result{mode, command.action.rawValue()};
    if (command.report)
        result << QStringLiteral("--report") << *command.report;
    if (command.into)
        result << QStringLiteral("--into") << *command.into;
    // The separator is written even without files, as parse() refuses a line that lacks it. It
    // also keeps a file named "--into" a file.
    result << QStringLiteral("--") << command.files;
    return result;
}

std::optional<Command> parse(const QString &mode, const QStringList &arguments)
{
    const qsizetype separator = arguments.indexOf(QStringLiteral("--"));
    if (separator < 0)
        return std::nullopt;
    const QStringList markers = arguments.first(separator);
    const auto value = [&](const QString &name) -> std::optional<QString> {
        const qsizetype at = markers.indexOf(name);
        // A marker that stands last before the "--" has no value and counts as not given: the
        // report or folder is then left out, while a mode without an action makes the whole line
        // fail.
        if (at < 0 || at + 1 >= markers.size())
            return std::nullopt;
        return markers[at + 1];
    };
    const std::optional<QString> raw = value(mode);
    const std::optional<DropAction> action = raw ? DropAction::fromRaw(*raw) : std::nullopt;
    if (!action)
        return std::nullopt;
    // By text alone: a name keeps whatever bytes it was given in (platform/rawnames.h), the working folder's
    // included.
    const QString working = platform::rawnames::workingFolder();
    const auto absolutePath = [&](const QString &path) {
        if (path.startsWith(QLatin1Char('/')) || working.isEmpty())
            return path;
        // The root folder already ends in a slash: "/" and "a.txt" give "/a.txt", "/home" and
        // "a.txt" give "/home/a.txt". If the working folder is unknown, the path stays relative.
        return working.endsWith(QLatin1Char('/')) ? working + path : working + QLatin1Char('/') + path;
    };
    const auto absolute = [&](const std::optional<QString> &path) {
        return path ? std::optional(absolutePath(*path)) : std::nullopt;
    };
    Command command;
    command.action = *action;
    for (const QString &file : arguments.mid(separator + 1))
        command.files << absolutePath(file);
    command.into = absolute(value(QStringLiteral("--into")));
    command.report = absolute(value(QStringLiteral("--report")));
    return command;
}

std::optional<Command> reachable(const Command &command)
{
    Command reached = command;
    for (QString &file : reached.files) {
        const std::optional<QString> path = GivenNames::reach(file);
        // One file that cannot be reached fails the whole command, so the child never works on
        // part of a drop.
        if (!path)
            return std::nullopt;
        file = *path;
    }
    if (command.into) {
        reached.into = GivenNames::reach(*command.into, true);
        if (!reached.into)
            return std::nullopt;
    }
    return reached;
}

void removeUnfinished()
{
    // Nothing is removed here unless an output is being written at this moment; results already
    // finished stay.
    if (const std::optional<QString> unfinished = DropNaming::writing())
        DropNaming::removeWithLeftovers(*unfinished);
    DropNaming::removeScratch();
}

bool watchStop(std::function<void()> first)
{
    // The order matters: `first` stops what may still be writing, then the files go, and only then
    // does the process end. All of it runs on the watching thread, so `first` must not rely on the
    // main thread.
    const bool watching = platform::stopsignal::watch([first = std::move(first)] {
        if (first)
            first();
        removeUnfinished();
        platform::stopsignal::endNow(15);
    });
    if (!watching)
        qCWarning(lcDrop) << "the child cannot clean up when it is stopped";
    return watching;
}

QtArguments qtArguments()
{
    // Static, because QCoreApplication keeps a reference to argc and the argv pointer for its
    // whole life and may change both. The array is writable for the same reason, and its closing
    // null is not counted in argc.
    static char name[] = "ondrel";
    static char *argv[] = {name, nullptr};
    static int argc = 1;
    return {argc, argv};
}

} // namespace ChildFrame
