#include "dropchild/helper.h"

#include "dropchild/dropwork.h"
#include "dropchild/failurereason.h"
#include "dropchild/logging.h"
#include "dropchild/overrun.h"
#include "drop/naming.h"
#include "platform/leftovers.h"
#include "platform/stopsignal.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <cmath>
#include <cstdio>
#include <mutex>


namespace DropHelper {

namespace {

// Standard output carries the protocol alone; lines are written whole and flushed at once, from whichever
// thread reports.
void writeLines(const QStringList &lines)
{
    static std::mutex lock;
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toUtf8() + '\n';
    const std::lock_guard guard(lock);
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

void writeLine(const QString &line)
{
    writeLines({line});
}

// What SIGTERM does: the converter goes at once, the unfinished output and its leftovers are removed with
// the working files, and the process ends without an outcome.
void stop()
{
    if (const std::optional<qint64> converter = DropWork::runningConverter())
        platform::stopsignal::kill(*converter);
    if (const std::optional<QString> unfinished = DropNaming::writing())
        DropNaming::removeWithLeftovers(*unfinished);
    DropNaming::removeScratch();
    platform::stopsignal::endNow(15);
}

} // namespace

bool watchStop()
{
    return platform::stopsignal::watch(stop);
}

std::optional<Arguments> parse(const QStringList &arguments)
{
    const qsizetype separator = arguments.indexOf(QStringLiteral("--"));
    if (separator < 0)
        return std::nullopt;
    const QStringList markers = arguments.first(separator);
    const qsizetype at = markers.indexOf(QStringLiteral("--drop-action"));
    if (at < 0 || at + 1 >= markers.size())
        return std::nullopt;
    const std::optional<DropAction> action = DropAction::fromRaw(markers[at + 1]);
    if (!action)
        return std::nullopt;
    Arguments parsed;
    parsed.action = *action;
    // Relative paths are taken from the working folder, so that every outcome line names its file by an
    // absolute path, whatever the file is called ("--into" and "--" included).
    const QDir working = QDir::current();
    for (const QString &file : arguments.mid(separator + 1))
        parsed.files << working.absoluteFilePath(file);
    if (const qsizetype into = markers.indexOf(QStringLiteral("--into")); into >= 0 && into + 1 < markers.size())
        parsed.into = working.absoluteFilePath(markers[into + 1]);
    return parsed;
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

int run(const QStringList &arguments)
{
    const std::optional<Arguments> parsed = parse(arguments);
    if (!parsed) {
        // Said to whoever started it (a person at a terminal; the ring keeps the child's error output), and logged.
        std::fprintf(stderr, "usage: %s --drop-action <action> [--into <folder>] -- <file>...\n"
                             "(the action one of the drop actions' names, such as toPNG or zip)\n",
                     qPrintable(QFileInfo(arguments.value(0)).fileName()));
        qCWarning(lcDropChild) << "arguments that name no drop action:" << arguments.mid(1);
        return 2;
    }
    FailureReason::listen();
    if (!watchStop())
        qCWarning(lcDropChild) << "the drop action cannot clean up when it is stopped";
    // What children killed before could not tidy goes first (their claimed names, half-written files and
    // working files); this child's own working files go into a folder of its own.
    platform::leftovers::workFolder();
    const Overrun::Carried carried = Overrun::take();
    DropWork::Ledger ledger;
    Overrun::watch(*parsed, ledger, carried, writeLines);
    // The work draws and writes documents, which needs fonts and images but never a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    static char name[] = "ondrel";
    char *argv[] = {name, nullptr};
    QGuiApplication application(argc, argv);

    // A run started again after a file that overran goes on with the progress of the whole drop.
    ProgressPrinter printer(writeLine);
    auto progress = [&](double fraction) {
        if (carried.total > 0)
            fraction = (carried.done + fraction * (carried.total - carried.done)) / carried.total;
        printer(fraction);
    };
    const DropWork::Performed performed = DropWork::perform(parsed->action, parsed->files, parsed->into, progress, &ledger);
    if (performed.problem)
        writeLine(DropProtocol::line(QStringLiteral("problem"), *performed.problem));
    writeLine(performed.outcome.helperOutput());
    return carried.saved || !performed.outcome.saved.isEmpty() || performed.outcome.copiedText ? 0 : 1;
}

} // namespace DropHelper
