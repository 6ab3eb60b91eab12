#pragma once

#include <QString>
#include <QStringList>

// Ondrel is several executables, one per role: the ring process ("ondrel"), the drop-action child, the editor
// child and the renderers. They find each other here, and a start that belongs to another role hands over to
// it before any application object exists.
namespace platform {

// The path of the executable named `name`: beside the running program (the build folder, or an install's bin
// folder), else in the install's "libexec/ondrel" folder beside that bin folder. The path beside the program
// when neither exists, so that starting it fails with a clear message.
QString roleExecutable(const QString &name);

// Replaces this process with `program`, given the same arguments (argv[0] becomes the program's path). Returns
// only when that fails, with the reason on standard error; the caller then ends with status 1.
int replaceProcess(const QString &program, char **argv);

// Runs `program` with the same arguments (argv[0] becomes the program's path) as a child that stands in for
// this process, which maps none of the child's libraries: standard input and output are shared, SIGTERM,
// SIGINT, SIGHUP and SIGQUIT are passed on, and the child is sent SIGTERM should this process die first.
// Returns the child's exit status; a child ended by a signal ends this process by the same signal. When it
// cannot be started, the reason is on standard error and the status is 1.
int runInPlace(const QString &program, char **argv);

// Replaces this process with a fresh run of its own executable given `arguments` (the first is argv[0]); the
// process id, its standard input and output and its parent stay. An argument keeps the bytes its text holds
// (platform/rawnames.h). Returns only when that fails (logged).
void restartSelf(const QStringList &arguments);

} // namespace platform
