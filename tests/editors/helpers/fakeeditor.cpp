// Stands in for the editor child in the parent's tests. It reads "--report" from its arguments and does what
// ONDREL_FAKE_EDITOR says: "die" claims ONDREL_FAKE_OUTPUT as the editor claims its outputs, starts writing
// it through a file beside it, writes "writing" for it, changes what stands at the name as ONDREL_FAKE_CHANGE
// says (as the user would: "write" into it, "replace" it by a new file, put a "link" there), and kills
// itself; "hang" waits until it is killed; "save" writes "saved" for that output and exits with 0.
#include "drop/naming.h"
#include "drop/outcome.h"
#include "platform/pendingoutput.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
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
        const QFileInfo named(output);
        const QString claimed = DropNaming::destination(named.completeBaseName(), std::nullopt, named.suffix(), named.path());
        PendingOutput pending(claimed);
        QFile half(pending.path());
        if (claimed != output || !half.open(QIODevice::WriteOnly))
            return 1;
        half.write("half a movie");
        half.close();
        say(DropProtocol::line(QStringLiteral("writing"), output));
        const QByteArray change = qgetenv("ONDREL_FAKE_CHANGE");
        if (change == "write" || change == "replace") {
            if (change == "replace")
                QFile::remove(output);
            QFile mine(output);
            if (mine.open(QIODevice::WriteOnly | QIODevice::Append))
                mine.write("my notes");
        } else if (change == "link") {
            QFile::remove(output);
            QFile::link(named.path() + QStringLiteral("/target.txt"), output);
        }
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
