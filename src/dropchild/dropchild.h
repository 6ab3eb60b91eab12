#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// The drop-action child: "--drop-action <action> [--into <folder>] -- <paths…>". It runs the action's work
// without any window, tells its parent what happens in the line protocol on standard output, and ends with
// 0 (something saved or copied), 1 (nothing), 2 (bad arguments) or 15 (stopped by SIGTERM).
namespace DropChild {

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

// Makes SIGTERM stop the child (ChildFrame::watchStop), the running converter killed first.
bool watchStop();

// Makes the Qt application of a work that draws (text, PDF pages: dropchild/drawing.h), from Qt's arguments.
using DrawingApplication = std::function<std::unique_ptr<QCoreApplication>(int &argc, char **argv)>;

// The whole child, from its process arguments to its exit status. The work runs in a QCoreApplication, or in
// `drawing`'s application when the action's family says its work may draw (DropWork::draws): a child that
// never draws links no more of Qt than its Core. A SIGTERM during the work ends the process from another
// thread with status 15, after killing the running converter and removing the output being written.
int run(const QStringList &arguments, const DrawingApplication &drawing = {});

} // namespace DropChild
