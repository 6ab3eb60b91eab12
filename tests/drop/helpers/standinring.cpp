// Stands in for the ring process: starts each command given (commands separated by "---") as a child of its
// own through platform::ChildProcess, says "started <pid>" for each and "<pid> <line>" for every line a child
// prints, and runs until it is killed.
#include "platform/childprocess.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QList<QStringList> commands{{}};
    for (const QString &argument : QCoreApplication::arguments().mid(1)) {
        if (argument == QLatin1String("---"))
            commands.append(QStringList());
        else
            commands.last().append(argument);
    }
    const auto say = [](const QString &line) {
        std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
        std::fflush(stdout);
    };
    for (const QStringList &command : std::as_const(commands)) {
        if (command.isEmpty())
            continue;
        auto *child = new platform::ChildProcess(command.first(), command.mid(1), std::nullopt, &application);
        QObject::connect(child, &platform::ChildProcess::started, child, [say, child](qint64 pid) {
            say(QStringLiteral("started %1").arg(pid));
            QObject::connect(child, &platform::ChildProcess::lineRead, child,
                             [say, pid](const QString &line) { say(QStringLiteral("%1 %2").arg(pid).arg(line)); });
        });
        child->start();
    }
    return QCoreApplication::exec();
}
