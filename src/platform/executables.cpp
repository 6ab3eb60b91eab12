#include "platform/executables.h"

#include "platform/logging.h"

#include <QFileInfo>

#include <vector>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace platform {

namespace {

// The folder of the running program, read from the kernel's link (it holds before Qt starts).
QString programFolder()
{
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

} // namespace

QString roleExecutable(const QString &name)
{
    const QString folder = programFolder();
    const QString beside = folder + QLatin1Char('/') + name;
    if (QFileInfo(beside).isExecutable())
        return beside;
    const QString libexec = QFileInfo(folder + QStringLiteral("/../libexec/ondrel/") + name).absoluteFilePath();
    if (QFileInfo(libexec).isExecutable())
        return libexec;
    return beside;
}

int replaceProcess(const QString &program, char **argv)
{
    const QByteArray path = QFile::encodeName(program);
    argv[0] = const_cast<char *>(path.constData());
    ::execv(path.constData(), argv);
    std::fprintf(stderr, "ondrel: cannot start %s: %s\n", path.constData(), std::strerror(errno));
    return 1;
}

void restartSelf(const QStringList &arguments)
{
    std::vector<QByteArray> storage;
    for (const QString &argument : arguments)
        storage.push_back(argument.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &argument : storage)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // The kernel's link names the running program even when its file was replaced or moved since.
    ::execv("/proc/self/exe", argv.data());
    qCWarning(lcPlatform) << "cannot start this program again:" << std::strerror(errno);
}

} // namespace platform
