#pragma once

#include <QString>
#include <QStringList>

// Programs started for the user that outlive this process (a launched app, a file's handler) write to the
// terminal this process was started from unless told otherwise; a run that must keep its terminal for its
// own lines sends their output to a file instead.
namespace platform::detachedoutput {

// Starts `program` detached (an argument vector, never a shell; a bare name is looked up on PATH) in
// `folder`, with no input, its standard output and error appended to `outputFile`: created private to the
// user, never through a symbolic link; the null device when it cannot be opened so (logged). False when the
// program cannot be started; else its process id in `pid` when given.
bool start(const QString &program, const QStringList &arguments, const QString &folder, const QString &outputFile,
           qint64 *pid = nullptr);

} // namespace platform::detachedoutput
