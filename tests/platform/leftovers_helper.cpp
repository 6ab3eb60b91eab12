// A process of ours caught half way, to be killed: in `folder` it claimed "claimed.txt" (still empty),
// claimed "filled.txt" and wrote into it, claimed "replaced.txt" onto which an output was renamed, and is writing
// "pending.txt.sb-x"; it claimed the folders "album" and "shared" and in each finished "page.txt" and is
// writing "half.txt.sb-x"; in its work folder it keeps a working file. Prints "ready <work folder>" and waits.
#include "platform/leftovers.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <stdio.h>
#include <unistd.h>

namespace {

bool make(const QString &path, const QByteArray &bytes, platform::leftovers::Kind kind)
{
    QFile file(path);
    if (!file.open(QIODevice::NewOnly) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    platform::leftovers::note(path, kind);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    using platform::leftovers::Kind;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString work = platform::leftovers::workFolder();
    if (work.isEmpty() || !make(folder + QStringLiteral("/claimed.txt"), {}, Kind::claimedFile)
        || !make(folder + QStringLiteral("/filled.txt"), {}, Kind::claimedFile)
        || !make(folder + QStringLiteral("/replaced.txt"), {}, Kind::claimedFile)
        || !make(folder + QStringLiteral("/pending.txt.sb-x"), "half", Kind::pending)
        || !make(work + QStringLiteral("/scratch.png"), "working", Kind::pending))
        return 1;
    for (const QString &name : {QStringLiteral("/album"), QStringLiteral("/shared")}) {
        const QString claimed = folder + name;
        if (!QDir().mkdir(claimed))
            return 1;
        platform::leftovers::note(claimed, Kind::claimedFolder);
        if (!make(claimed + QStringLiteral("/page.txt"), "a page", Kind::claimedFile)
            || !make(claimed + QStringLiteral("/half.txt.sb-x"), "half", Kind::pending))
            return 1;
        platform::leftovers::settle(claimed + QStringLiteral("/page.txt"));
    }
    QFile filled(folder + QStringLiteral("/filled.txt"));
    if (!filled.open(QIODevice::Append) || filled.write("an output") <= 0)
        return 1;
    filled.close();
    // As a finished output takes its reserved name: a file written beside it is renamed onto it.
    QFile other(folder + QStringLiteral("/replacement"));
    if (!other.open(QIODevice::NewOnly) || other.write("an output") <= 0)
        return 1;
    other.close();
    if (::rename(QFile::encodeName(other.fileName()).constData(), QFile::encodeName(folder + QStringLiteral("/replaced.txt")).constData()) != 0)
        return 1;
    std::printf("ready %s\n", qPrintable(work));
    std::fflush(stdout);
    for (;;)
        ::pause();
}
