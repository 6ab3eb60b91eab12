/*
 * Gives up a file whose work runs past its deadline, from a thread beside that work. The thread
 * started by watch polls the deadline and, once overdue, hands a snapshot of the ledger to giveUp.
 * That prints the outcome, leaves a flag and two counts in the environment and restarts the
 * process on the remaining files, where take reads them back. giveUp never returns: the process is
 * either restarted or ended.
 */
#include "dropchild/overrun.h"

#include "dropchild/logging.h"
#include "drop/childexecutable.h"
#include "drop/givennames.h"
#include "drop/naming.h"
#include "platform/executables.h"
#include "platform/stopsignal.h"
#include "platform/workbudget.h"

#include <QByteArray>

#include <thread>

namespace Overrun {

namespace {

constexpr const char *carriedVariable = "ONDREL_DROP_CARRIED";
using Clock = platform::workbudget::Clock;

bool overdue(std::chrono::milliseconds after)
{
    const std::optional<Clock::time_point> deadline = platform::workbudget::deadline();
    // Without a deadline, or while waiting() holds, nothing is overdue. With a deadline at 100 s
    // and 20 s of grace, this turns true at 120 s.
    return deadline && !platform::workbudget::waiting() && Clock::now() >= *deadline + after;
}

QStringList outcomeLines(const DropActionOutcome &outcome)
{
    const QString text = GivenNames::shown(outcome).protocolText();
    // Splitting an empty text would give one empty line instead of none.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

[[noreturn]] void giveUp(const ChildFrame::Command &arguments, DropWork::Ledger::State state, const Carried &carried,
                         const std::function<void(const QStringList &)> &writeLines)
{
    const QString file = state.current.value_or(QString());
    qCWarning(lcDropChild) << "gave up" << file << "after" << state.budget.count() / 1000 << "s of work on it";
    if (const std::optional<qint64> converter = DropWork::runningConverter())
        platform::stopsignal::kill(*converter);
    ChildFrame::removeUnfinished();

    DropActionOutcome &outcome = state.outcome;
    const bool goesOn = state.mode == DropWork::Mode::each
                        && state.texts.isEmpty() && !state.rest.isEmpty();
    outcome.failed << file;
    if (!goesOn)
        outcome.failed << state.rest;
    if (!state.texts.isEmpty()) {
        outcome.text = state.texts.join(QStringLiteral("\n\n"));
        outcome.copiedText = true;
    }
    const bool saved = carried.saved || !outcome.saved.isEmpty() || outcome.copiedText;
    QStringList lines = outcomeLines(outcome);
    if (goesOn) {
        // The first run's total is kept, since a later ledger covers only the files left. If the
        // second of 5 files overruns with one done, done becomes 0 + 1 + 1 = 2 and the next run
        // reads "1,2,5", or "0,2,5" when nothing was saved.
        const int total = carried.total > 0 ? carried.total : state.total;
        const int done = carried.done + state.done + 1;
        qputenv(carriedVariable, QByteArray::number(saved ? 1 : 0) + ',' + QByteArray::number(done) + ',' + QByteArray::number(total));
        // Printed before the restart, which does not come back when it succeeds. The list is
        // cleared after a failed one so that these lines are not printed twice.
        writeLines(lines);
        ChildFrame::Command again = arguments;
        again.files.clear();
        for (const QString &rest : std::as_const(state.rest))
            again.files << GivenNames::given(rest);
        // The same executable again, under the name it was started by (its family's child).
        const QString self = ChildExecutable::fileName(
            ChildExecutable::forAction(arguments.action).value_or(ChildExecutable::Kind::pictures));
        platform::restartSelf(QStringList{self} + ChildFrame::arguments(ChildFrame::dropActionMode, again));
        // Could not start again: the files still to come fail too.
        lines.clear();
        for (const QString &rest : std::as_const(state.rest))
            lines << DropProtocol::line(QStringLiteral("failed"), GivenNames::shown(rest));
    }
    writeLines(lines);
    platform::stopsignal::endNow(saved ? 0 : 1);
}

} // namespace

Carried take()
{
    Carried carried;
    const QList<QByteArray> fields = qgetenv(carriedVariable).split(',');
    qunsetenv(carriedVariable);
    if (fields.size() == 3) {
        carried.saved = fields[0] == "1";
        carried.done = std::max(0, fields[1].toInt());
        carried.total = std::max(0, fields[2].toInt());
    }
    return carried;
}

void watch(const ChildFrame::Command &arguments, const DropWork::Ledger &ledger, const Carried &carried,
           std::function<void(const QStringList &lines)> writeLines, std::chrono::milliseconds after)
{
    // The detached thread loops until the process ends, so `ledger`, captured by reference, must
    // live that long; the other values are the thread's own copies.
    std::thread([arguments, &ledger, carried, writeLines = std::move(writeLines), after] {
        for (;;) {
            // A look twice a second: the grace is many seconds, so the file is given up at most half a second
            // late.
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            if (!overdue(after))
                continue;
            // The file may finish between the first look and this read, and the next one start on
            // its own budget. Looking again with the state in hand keeps that next file from being
            // given up.
            DropWork::Ledger::State state = ledger.state();
            // Still overdue with the ledger read: the file in work is the one that overran.
            if (overdue(after) && state.current)
                giveUp(arguments, std::move(state), carried, writeLines);
        }
    }).detach();
}

} // namespace Overrun
