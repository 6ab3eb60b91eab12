/*
 * Carries out the drop actions that need the user: an editor in a child process, a message in the
 * mail program, or a copy opened for marking up. open() gives the child the path of an empty
 * report file and reads that file once the child has ended, while share() fills in a report
 * itself. Both then go through closing(), which picks the words, or none, for the note at the drop
 * point. m_reports holds the files of children that have not ended, so that the destructor can
 * remove them.
 */
#include "drop/windowed.h"

#include "drop/childframe.h"
#include "drop/naming.h"
#include "drop/resultnote.h"
#include "drop/logging.h"
#include "drop/resultwords.h"
#include "platform/childprocess.h"
#include "platform/fileclaims.h"
#include "platform/leftovers.h"
#include "platform/paths.h"
#include "platform/pendingoutput.h"
#include "ring/localization.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>

namespace {

// The most of a report file that is read: far more than any result needs.
constexpr qint64 reportLimit = 4 << 20;

// Copies the file to the claimed `destination` through a file beside it that takes its place when complete.
bool copyInto(const QString &source, const QString &destination)
{
    QFile in(source);
    PendingOutput out(destination);
    QFile pending(out.path());
    if (!out.isValid() || !in.open(QIODevice::ReadOnly) || !pending.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray chunk;
    // An empty chunk means either the end of the file or a read error, so in.error() has to tell
    // the two apart afterwards.
    while (!(chunk = in.read(1 << 16)).isEmpty())
        if (pending.write(chunk) != chunk.size())
            return false;
    // Closing writes out what is still buffered, so a full disk may show only now; it has to come
    // before the error check and the commit.
    pending.close();
    return in.error() == QFile::NoError && pending.error() == QFile::NoError && out.commit(PendingOutput::Empty::isOutput);
}

// An empty report file of a fresh, unguessable name in this user's private folder; none when it cannot be
// made. Should this process be killed while the editor runs, the next process of ours removes it.
std::optional<QString> makeReport()
{
    const std::optional<QString> report = platform::fileclaims::createUnique(
        platform::paths::privateTemp() + QStringLiteral("/ondrel-window-"), QStringLiteral(".txt"));
    if (report)
        platform::leftovers::note(*report, platform::leftovers::Kind::pending);
    return report;
}

void removeReport(const QString &report)
{
    // A file that is already gone is no failure; the warning is for one that is still there.
    if (!QFile::remove(report) && QFileInfo::exists(report))
        qCWarning(lcDrop) << "the report file stays behind:" << report;
}

} // namespace

Windowed::Windowed(Services services, ResultNote *notes, QObject *parent)
    : QObject(parent), m_s(std::move(services)), m_notes(notes)
{
}

Windowed::~Windowed()
{
    // Editors still running report to nobody now: their report files go with this process.
    for (const QString &report : std::as_const(m_reports))
        removeReport(report);
}

// The first match wins. Saved files are looked at before the way the child ended, so an editor
// that saved and then crashed is still reported as a success. With nothing saved and a normal end
// the message stays unset, and the callers show no note.
Windowed::Closing Windowed::closing(DropAction action, const QStringList &dropped, const std::optional<QString> &into,
                                    const ChildReport &report, Ending ending)
{
    Closing result;
    const bool one = dropped.size() == 1;
    const QString title = action.title();
    const auto failure = [&] {
        if (action.isShare())
            return one ? L(QStringLiteral("Couldn’t send that with %@"), title)
                       : L(QStringLiteral("Couldn’t send those with %@"), title);
        return L(QStringLiteral("Couldn’t save that"));
    };
    if (report.unavailable) {
        result.message = one ? L(QStringLiteral("%@ isn’t available for this file"), title)
                             : L(QStringLiteral("%@ isn’t available for these files"), title);
    } else if (report.failed) {
        result.message = failure();
    } else if (!report.outcome.saved.isEmpty()) {
        DropAction::Outcome outcome;
        outcome.saved = report.outcome.saved;
        // The number of saved files is passed as the number dropped, with no failures, so two
        // files give "Saved 2 files" and not a count out of a larger total.
        const ResultWords::Report words = ResultWords::report(action, outcome, int(report.outcome.saved.size()), into);
        result.message = words.message;
        result.files = words.files;
    } else if (ending == Ending::died) {
        result.message = failure();
    }
    return result;
}

// Runs in this process and is over when the call returns, so finished() comes without a started().
// A launched mail program leaves the report empty, and no note is shown for it.
void Windowed::share(DropAction action, const QStringList &files, geo::Point at)
{
    ChildReport report;
    if (action == DropAction::mail && m_s.composeMail) {
        switch (m_s.composeMail(files)) {
        case platform::MailCompose::launched:
            break;
        case platform::MailCompose::failed:
            report.failed = true;
            break;
        case platform::MailCompose::unavailable:
            report.unavailable = true;
            break;
        }
    } else {
        qCWarning(lcDrop) << "nothing on this desktop shares with" << action.rawValue();
        report.unavailable = true;
    }
    const Closing result = closing(action, files, std::nullopt, report, Ending::exited);
    if (result.message)
        m_notes->show(*result.message, result.files, at);
    emit finished();
}

void Windowed::open(DropAction action, const QList<QUrl> &files, const std::optional<QString> &into, geo::Point at)
{
    QStringList dropped;
    for (const QUrl &file : files)
        dropped << file.toLocalFile();
    if (action.isShare()) {
        share(action, dropped, at);
        return;
    }
    const QString program = m_s.executable ? m_s.executable(action) : QString();
    // The report file is made only once there is a program, so the early return below has nothing
    // to remove. That return gives a beep at most: no note and no signal.
    const std::optional<QString> report = program.isEmpty() ? std::nullopt : makeReport();
    if (!report) {
        qCWarning(lcDrop) << "no report file for the editor";
        if (m_s.beep)
            m_s.beep();
        return;
    }

    ChildFrame::Command command;
    command.action = action;
    command.files = dropped;
    command.into = into;
    command.report = *report;
    m_reports.insert(*report);
    // The editor ends itself after an hour: one still there past its own limit is stuck.
    auto *child = new platform::ChildProcess(program, ChildFrame::arguments(ChildFrame::editorMode, command),
                                             std::chrono::seconds(m_s.limitSeconds), this);
    connect(child, &platform::ChildProcess::started, this, [this, action, dropped](qint64 pid) {
        // Counted here and not at start(), so a child that failed to start is not in the count;
        // its handler returns before the decrement.
        ++m_running;
        if (m_s.note)
            m_s.note(QStringLiteral("window %1 for %2 file(s)").arg(action.rawValue()).arg(dropped.size()));
        emit started(pid);
    });
    // The details of the drop are captured by value, because open() has returned by the time the
    // child ends.
    connect(child, &platform::ChildProcess::finished, this,
            [this, child, report = *report, action, dropped, into, at](const platform::ChildProcess::Result &ended) {
                // The child is still emitting this signal, so it may not be deleted on the spot.
                child->deleteLater();
                m_reports.remove(report);
                if (ended.ending == platform::ChildProcess::Result::Ending::failedToStart) {
                    // The runner said why.
                    removeReport(report);
                    if (m_s.beep)
                        m_s.beep();
                    return;
                }
                --m_running;
                // At most 4 << 20, that is 4,194,304, bytes are read, and the reading has to come
                // before removeReport().
                QFile file(report);
                QString lines;
                if (file.open(QIODevice::ReadOnly))
                    lines = QString::fromUtf8(file.read(reportLimit));
                file.close();
                removeReport(report);
                // 0, 1 and 2 are the child's own endings; anything else (15 after a stop among them) is not.
                const bool died = ended.ending != platform::ChildProcess::Result::Ending::exited || ended.exitCode < 0
                                  || ended.exitCode > 2;
                const ChildReport read = ChildReport::read(lines);
                if (died) {
                    qCWarning(lcDrop).noquote() << "the editor child died:" << ended.describe() << "; writing:"
                                                << read.writing.join(QStringLiteral(", ")) << "; standard error:"
                                                << ended.errorTail.join(QStringLiteral(" | "));
                    // What it was writing goes by its own notes: only what it made and nobody changed since.
                    platform::leftovers::tidy();
                }
                const Closing result = closing(action, dropped, into, read, died ? Ending::died : Ending::exited);
                if (result.message)
                    m_notes->show(*result.message, result.files, at);
                emit finished();
            });
    // Started last, with both handlers connected, so that an immediate failure is not missed.
    child->start();
}

// Opens a copy, so that the marks do not go into the original. No child and no signal are
// involved: the call blocks while it copies and shows one note whether it worked or not.
void Windowed::markUp(const QUrl &file, const std::optional<QString> &into, geo::Point at)
{
    const QString source = file.toLocalFile();
    const QString folder = DropNaming::outputFolder(source, into);
    // The result is not looked at here; a folder that cannot be made shows up as a failed copy
    // below.
    QDir().mkpath(folder);
    DropNaming::Output copy(DropNaming::baseName(source), QStringLiteral("markup"), QFileInfo(source).suffix(), folder, false);
    const bool copied = copyInto(source, copy.path());
    const std::optional<QString> made = copy.keep(copied);
    if (made) {
        // Having no open service counts the same as one that fails.
        if (m_s.open && m_s.open(QUrl::fromLocalFile(*made))) {
            m_notes->show(L(QStringLiteral("Opened a copy to mark up")), {*made}, at);
            return;
        }
        // A copy nobody opened is of no use to the user: it goes again.
        qCWarning(lcDrop) << "nothing opened the copy" << *made << "to mark up; it is removed";
        DropNaming::removeWithLeftovers(*made);
    } else {
        qCWarning(lcDrop) << "no copy of" << source << "was made to mark up";
    }
    m_notes->show(L(QStringLiteral("Couldn’t open a copy to mark up")), {}, at);
}
