/*
 * Starts a program that runs on independently of this one, with its output appended to a file.
 * start resolves the program, lets appendable probe or create the file, then passes Qt the file's
 * name to open anew. A program that cannot be found fails the start, while an unusable output file
 * costs only the output.
 */
#include "platform/detachedoutput.h"

#include "platform/logging.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::detachedoutput {

namespace {

// Whether `path` is a regular file we may append to, made (private) when missing; a link is not followed.
bool appendable(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    struct stat st {};
    // The check is made on the open descriptor, so it describes the very file that was opened; a
    // device, for one, is turned down.
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    return regular;
}

} // namespace

bool start(const QString &program, const QStringList &arguments, const QString &folder, const QString &outputFile,
           qint64 *pid)
{
    const QString resolved = program.contains(QLatin1Char('/')) ? program : QStandardPaths::findExecutable(program);
    if (resolved.isEmpty() || !QFileInfo(resolved).isExecutable())
        return false;
    QString output = outputFile;
    if (!appendable(output)) {
        qCWarning(lcPlatform) << "cannot write the output of" << resolved << "to" << outputFile << "; it is dropped";
        output = QProcess::nullDevice();
    }
    QProcess process;
    process.setProgram(resolved);
    process.setArguments(arguments);
    process.setWorkingDirectory(folder);
    process.setStandardInputFile(QProcess::nullDevice());
    // Append keeps earlier runs' output and stops the two streams from overwriting each other in
    // the shared file.
    process.setStandardOutputFile(output, QIODevice::Append);
    process.setStandardErrorFile(output, QIODevice::Append);
    return process.startDetached(pid);
}

} // namespace platform::detachedoutput
