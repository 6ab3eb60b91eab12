#pragma once

#include "drop/dropaction.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The drop-action child: "--drop-action <action> [--into <folder>] -- <paths…>". It runs the action's work
// without any window, tells its parent what happens in the line protocol on standard output, and ends with
// 0 (something saved or copied), 1 (nothing), 2 (bad arguments) or 15 (stopped by SIGTERM).
namespace DropHelper {

struct Arguments {
    DropAction action = DropAction::zip;
    QStringList files;
    std::optional<QString> into;
};

// The action after "--drop-action", the paths after the first "--", and the folder after "--into" when it
// stands before that "--", paths made absolute against the working folder. Only arguments before "--" are
// read as markers: every one after it is a file. None for bad arguments: no "--drop-action", no known action
// after it, or no "--".
std::optional<Arguments> parse(const QStringList &arguments);

// Prints "progress <percent>" lines: the share done, 0 to 100 (a fraction at or below 0 is 0, above 1 is
// 100, one that is not a number prints nothing), and only when it changed.
class ProgressPrinter final {
public:
    explicit ProgressPrinter(std::function<void(const QString &line)> write) : m_write(std::move(write)) {}
    void operator()(double fraction);

private:
    std::function<void(const QString &)> m_write;
    int m_last = -1;
};

// Makes SIGTERM stop the child from a thread of its own: the running converter is killed, the output being
// written and its leftovers are removed, and the process ends with 15 at once, printing nothing more.
bool watchStop();

// The whole child, from its process arguments to its exit status. A SIGTERM during the work ends the
// process from another thread with status 15, after killing the running converter and removing the output
// being written.
int run(const QStringList &arguments);

} // namespace DropHelper
