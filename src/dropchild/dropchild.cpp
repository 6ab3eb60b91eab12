#include "dropchild/dropchild.h"

#include "drop/childframe.h"
#include "drop/givennames.h"
#include "dropchild/dropwork.h"
#include "dropchild/failurereason.h"
#include "dropchild/logging.h"
#include "dropchild/overrun.h"
#include "drop/reportfile.h"
#include "platform/leftovers.h"
#include "platform/stopsignal.h"

#include <QFileInfo>

#include <cmath>
#include <cstdio>

namespace DropChild {

bool watchStop()
{
    return ChildFrame::watchStop([] {
        if (const std::optional<qint64> converter = DropWork::runningConverter())
            platform::stopsignal::kill(*converter);
    });
}

void ProgressPrinter::operator()(double fraction)
{
    if (std::isnan(fraction))
        return;
    const int percent = fraction <= 0 ? 0 : int(std::min(fraction, 1.0) * 100);
    if (percent == m_last)
        return;
    m_last = percent;
    m_write(DropProtocol::line(QStringLiteral("progress"), QString::number(percent)));
}

int run(const QStringList &arguments, const DrawingApplication &drawing)
{
    const std::optional<ChildFrame::Command> parsed = ChildFrame::parse(ChildFrame::dropActionMode, arguments);
    if (!parsed) {
        // Said to whoever started it (a person at a terminal; the ring keeps the child's error output), and logged.
        std::fprintf(stderr, "usage: %s --drop-action <action> [--into <folder>] -- <file>...\n"
                             "(the action one of the drop actions' names, such as toPNG or zip)\n",
                     qPrintable(QFileInfo(arguments.value(0)).fileName()));
        qCWarning(lcDropChild) << "arguments that name no drop action:" << arguments.mid(1);
        return 2;
    }
    FailureReason::listen();
    watchStop();
    // What children killed before could not tidy goes first (their claimed names, half-written files and
    // working files); this child's own working files go into a folder of its own.
    platform::leftovers::workFolder();
    const Overrun::Carried carried = Overrun::take();
    DropWork::Ledger ledger;
    // The report goes out on standard output, which the ring reads as the child works.
    const ReportWriter report;
    const std::optional<ChildFrame::Command> reached = ChildFrame::reachable(*parsed);
    if (!reached) {
        DropActionOutcome outcome;
        outcome.failed = parsed->files;
        report.say(GivenNames::shown(outcome).protocolText());
        return carried.saved ? 0 : 1;
    }
    // A start again is given the names as this one was.
    Overrun::watch(*parsed, ledger, carried, [report](const QStringList &lines) { report.say(lines); });
    ChildFrame::QtArguments qt = ChildFrame::qtArguments();
    const bool draws = DropWork::draws(reached->action);
    if (draws && !drawing)
        qCWarning(lcDropChild) << "this child draws nothing, yet the work of" << reached->action.rawValue() << "may draw";
    const std::unique_ptr<QCoreApplication> application =
        draws && drawing ? drawing(qt.argc, qt.argv) : std::make_unique<QCoreApplication>(qt.argc, qt.argv);

    // A run started again after a file that overran goes on with the progress of the whole drop.
    ProgressPrinter printer([report](const QString &line) { report.say(line); });
    auto progress = [&](double fraction) {
        if (carried.total > 0)
            fraction = (carried.done + fraction * (carried.total - carried.done)) / carried.total;
        printer(fraction);
    };
    const DropWork::Performed performed = DropWork::perform(reached->action, reached->files, reached->into, progress, &ledger);
    if (performed.problem)
        report.say(DropProtocol::line(QStringLiteral("problem"), *performed.problem));
    // Every file named as it was given.
    report.say(GivenNames::shown(performed.outcome).protocolText());
    return carried.saved || !performed.outcome.saved.isEmpty() || performed.outcome.copiedText ? 0 : 1;
}

} // namespace DropChild
