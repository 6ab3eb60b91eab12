// Stands in for the editor child in the parent's tests. It reads "--report" from its arguments and does what
// ONDREL_FAKE_EDITOR says: "die" writes "writing" for ONDREL_FAKE_OUTPUT (made as an empty file with a
// ".sb-" leftover beside it) and kills itself; "hang" waits until it is killed; "save" writes "saved" for
// that output and exits with 0.
#include "drop/outcome.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <csignal>
#include <unistd.h>

int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const qsizetype at = arguments.indexOf(QStringLiteral("--report"));
    if (at < 0 || at + 1 >= arguments.size())
        return 2;
    const QString report = arguments[at + 1];
    const QByteArray what = qgetenv("ONDREL_FAKE_EDITOR");
    const QString output = qEnvironmentVariable("ONDREL_FAKE_OUTPUT");
    const auto say = [&](const QString &line) {
        QFile file(report);
        if (file.open(QIODevice::WriteOnly | QIODevice::Append))
            file.write(line.toUtf8() + '\n');
    };
    if (what == "die") {
        QFile(output).open(QIODevice::WriteOnly);
        QFile leftover(output + QStringLiteral(".sb-1234"));
        if (leftover.open(QIODevice::WriteOnly))
            leftover.write("half a movie");
        leftover.close();
        say(DropProtocol::line(QStringLiteral("writing"), output));
        ::raise(SIGKILL);
    }
    if (what == "hang") {
        for (;;)
            ::pause();
    }
    if (what == "save") {
        say(DropProtocol::line(QStringLiteral("saved"), output));
        return 0;
    }
    return 1;
}
