// A drop-action child caught in the middle of its work: one output finished, one being written with a
// leftover beside it, and a converter running. Prints "ready <converter pid>" and waits for SIGTERM.
#include "convert/formatpack.h"
#include "dropchild/dropchild.h"
#include "drop/naming.h"
#include "platform/pendingoutput.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2 || !DropChild::watchStop())
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    DropNaming::Output done(QStringLiteral("done"), std::nullopt, QStringLiteral("txt"), folder);
    (void)done.keep();
    const QString work = DropNaming::destination(QStringLiteral("work"), std::nullopt, QStringLiteral("txt"), folder);
    PendingOutput leftover(work);
    QFile half(leftover.path());
    if (!leftover.isValid() || !half.open(QIODevice::WriteOnly) || half.write("half") != 4)
        return 1;
    half.close();
    QProcess converter;
    converter.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    if (!converter.waitForStarted())
        return 1;
    const FormatPack::Running running(converter.processId());
    std::printf("ready %lld\n", static_cast<long long>(converter.processId()));
    std::fflush(stdout);
    for (;;)
        ::pause();
}
