/*
 * Takes a drop from the dragged URLs to its result. run() keeps the local files, settles the
 * results folder, then either hands the work to a window service or starts a child process. Each
 * child belongs to a Job, a child object of the runner, which follows the process by its signals,
 * feeds its output lines to a report and turns that report into the final note. A Job deletes
 * itself when its process ends.
 */
#include "drop/droprunner.h"

#include "drop/childframe.h"
#include "drop/logging.h"
#include "drop/outcome.h"
#include "drop/reportfile.h"
#include "drop/resultsfolder.h"
#include "drop/resultwords.h"
#include "platform/childprocess.h"

// One running child: its process, its note and what it has said so far.
class DropRunner::Job final : public QObject {
public:
    Job(DropRunner *runner, DropAction action, QList<QUrl> files, std::optional<QString> into, geo::Point at)
        : QObject(runner), m_runner(runner), m_action(action), m_files(std::move(files)), m_into(std::move(into)), m_at(at)
    {
    }

    // The signals are connected before the process starts, so that none is missed, even one sent
    // from within start().
    void start(const QString &program, const QStringList &arguments)
    {
        m_child = new platform::ChildProcess(program, arguments, std::nullopt, this);
        connect(m_child, &platform::ChildProcess::started, this, [this] {
            // Counted here and not in start(): a child that fails to start was never added, and
            // finish() leaves the count alone for it. The count changes before the signal goes
            // out, so a slot on started() already sees this job in running().
            ++m_runner->m_running;
            if (m_runner->m_s.note)
                m_runner->m_s.note(QStringLiteral("drop action %1 on %2 file(s)").arg(m_action.rawValue()).arg(m_files.size()));
            m_note = m_runner->m_notes->working(m_action.progress(), m_at, [child = m_child] { child->stop(); });
            emit m_runner->started(m_note);
        });
        // Every line goes into the report, which gathers the outcome for finish(); only a progress
        // line touches the note at once, by adding for example " 40%" to the action's sentence.
        connect(m_child, &platform::ChildProcess::lineRead, this, [this](const QString &line) {
            const DropProtocol::Line read = m_report.take(line);
            if (read.kind == DropProtocol::Line::Kind::progress)
                m_runner->m_notes->update(m_note, m_action.progress() + QStringLiteral(" %1%").arg(read.percent));
        });
        connect(m_child, &platform::ChildProcess::finished, this, &Job::finish);
        m_child->start();
    }

private:
    // One line for every child's end: the action, how it ended and what it said on standard error.
    void log(const DropAction::Outcome &outcome, const platform::ChildProcess::Result &result)
    {
        const QString tail = result.errorTail.isEmpty() ? QStringLiteral("nothing") : result.errorTail.join(QStringLiteral(" | "));
        // The child's own text is put in last: a "%1" inside it would otherwise be taken for a
        // place marker by a later arg().
        const QString line = QStringLiteral("drop action %1 on %2 file(s): %3, %4 failed; standard error: %5")
                                 .arg(m_action.rawValue())
                                 .arg(m_files.size())
                                 .arg(result.describe())
                                 .arg(outcome.failed.size())
                                 .arg(tail);
        // A child that was stopped did not fail by itself, so its end is logged as information
        // like a success.
        if (result.succeeded() || result.ending == platform::ChildProcess::Result::Ending::stopped)
            qCInfo(lcDrop).noquote() << line;
        else
            qCWarning(lcDrop).noquote() << line;
    }

    void finish(const platform::ChildProcess::Result &result)
    {
        if (result.ending == platform::ChildProcess::Result::Ending::failedToStart) {
            // The runner said why; the drop only beeps.
            if (m_runner->m_s.beep)
                m_runner->m_s.beep();
            // Deleted later and not here, because this runs inside a signal of the process, which
            // is a child object of this job and would be destroyed while still emitting.
            deleteLater();
            return;
        }
        --m_runner->m_running;
        const DropAction::Outcome &outcome = m_report.outcome;
        log(outcome, result);
        QString message;
        QStringList files;
        // A problem the child reported replaces the usual words, and the note then gets no files.
        if (m_report.problem) {
            message = *m_report.problem;
        } else {
            const ResultWords::Report report = ResultWords::report(m_action, outcome, int(m_files.size()), m_into);
            message = report.message;
            files = report.files;
            // The child's reason under the sentence, when it said one.
            if (!outcome.failed.isEmpty() && !outcome.why.isEmpty())
                message += QLatin1Char('\n') + outcome.why;
        }
        // Empty text is not copied, so whatever the clipboard holds is not replaced by nothing.
        if (outcome.copiedText && !outcome.text.isEmpty() && m_runner->m_s.copy)
            m_runner->m_s.copy(outcome.text);
        m_runner->m_notes->finish(m_note, message, files, outcome.failed.isEmpty() ? doneSeconds : failedSeconds);
        emit m_runner->finished(m_note);
        deleteLater();
    }

    DropRunner *m_runner;
    DropAction m_action;
    QList<QUrl> m_files;
    std::optional<QString> m_into;
    geo::Point m_at;
    platform::ChildProcess *m_child = nullptr;
    int m_note = 0;
    ChildReport m_report;
};

DropRunner::DropRunner(Services services, ResultNote *notes, QObject *parent)
    : QObject(parent), m_s(std::move(services)), m_notes(notes)
{
}

DropRunner::~DropRunner() = default;

std::optional<QString> DropRunner::resultsFolder(const QList<QUrl> &files)
{
    // One received file decides for the whole drop: with three files of which one was received,
    // the results of all three go to the results folder, even when the setting is beside.
    const bool received = std::any_of(files.begin(), files.end(), [](const QUrl &file) { return ResultsFolder::isReceived(file); });
    if (ResultsFolder::results() == DropResults::beside && !received)
        return std::nullopt;
    return ResultsFolder::folder();
}

void DropRunner::run(DropAction action, const QList<QUrl> &urls, geo::Point at)
{
    // URLs that are not local files are dropped silently as long as one file remains: two files
    // and a web link run as two files, and the messages count two.
    QList<QUrl> files;
    for (const QUrl &url : urls)
        if (url.isLocalFile())
            files << url;
    // Checked ahead of the branches below, so Markup, editors and sharing also beep when there is
    // no program for the action.
    if (files.isEmpty() || !m_s.executable || m_s.executable(action).isEmpty()) {
        if (m_s.beep)
            m_s.beep();
        return;
    }
    const std::optional<QString> into = resultsFolder(files);
    if (into) {
        // Sharing makes no results: the folder is not made for it.
        if (action.isShare()) {
            if (m_s.openWindowed)
                m_s.openWindowed(action, files, into, at);
            return;
        }
        if (m_s.makeFolder)
            m_s.makeFolder(*into);
    }
    // Markup must be tested before isWindowed(), which is true for it as well and would send it to
    // openWindowed. Only the first file is passed on.
    if (action == DropAction::markup) {
        if (m_s.markUp)
            m_s.markUp(files.first(), into, at);
        return;
    }
    if (action.isWindowed()) {
        if (m_s.openWindowed)
            m_s.openWindowed(action, files, into, at);
        return;
    }
    startChild(action, files, into, at);
}

void DropRunner::startChild(DropAction action, const QList<QUrl> &files, const std::optional<QString> &into, geo::Point at)
{
    ChildFrame::Command command;
    command.action = action;
    for (const QUrl &file : files)
        command.files << file.toLocalFile();
    command.into = into;
    // No pointer is kept: the runner owns the job as its parent, and the job removes itself. The
    // folder goes to both sides, to the child in its arguments and to the job for wording the
    // result.
    auto *job = new Job(this, action, files, into, at);
    job->start(m_s.executable(action), ChildFrame::arguments(ChildFrame::dropActionMode, command));
}
