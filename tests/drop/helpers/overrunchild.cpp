// A drop-action child whose work on its first file never ends: one file done, "one" in work past its budget,
// "two" and "three" to come. The watch gives "one" up and starts this program again on the files still to
// come, which prints them and what was carried over.
#include "drop/reportfile.h"
#include "dropchild/overrun.h"
#include "platform/workbudget.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <chrono>
#include <unistd.h>

namespace {

void writeLines(const QStringList &lines)
{
    ReportWriter().say(lines);
}

} // namespace

int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (const std::optional<ChildFrame::Command> again = ChildFrame::parse(ChildFrame::dropActionMode, arguments)) {
        const Overrun::Carried carried = Overrun::take();
        // The child names its files by absolute path, resolved against the working folder: the names are enough.
        QStringList names;
        for (const QString &file : again->files)
            names << QFileInfo(file).fileName();
        writeLines({QStringLiteral("again %1 into %2").arg(names.join(u' '), again->into.value_or(QString())),
                    QStringLiteral("carried %1 %2 %3").arg(int(carried.saved)).arg(carried.done).arg(carried.total)});
        return 0;
    }
    ChildFrame::Command drop;
    drop.action = DropAction::toJPEG;
    drop.into = QStringLiteral("/results");
    drop.files = {QStringLiteral("zero"), QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")};
    DropWork::Ledger ledger;
    ledger.update([](DropWork::Ledger::State &state) {
        state.mode = DropWork::Mode::each;
        state.outcome.saved = {QStringLiteral("zero.jpg")};
        state.current = QStringLiteral("one");
        state.rest = {QStringLiteral("two"), QStringLiteral("three")};
        state.done = 1;
        state.total = 4;
    });
    const platform::workbudget::Scope budget(std::chrono::milliseconds(0));
    Overrun::watch(drop, ledger, {}, writeLines, std::chrono::milliseconds(0));
    for (;;)
        ::pause();
}
