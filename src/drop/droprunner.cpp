#include "drop/droprunner.h"

#include "drop/errortail.h"
#include "drop/logging.h"
#include "drop/outcome.h"
#include "drop/resultsfolder.h"
#include "drop/resultwords.h"

#include <QProcess>

// One running child: its process, its note and what it has said so far.
class DropRunner::Job final : public QObject {
public:
    Job(DropRunner *runner, DropAction action, QList<QUrl> files, std::optional<QString> into, geo::Point at)
        : QObject(runner), m_runner(runner), m_action(action), m_files(std::move(files)), m_into(std::move(into)), m_at(at)
    {
    }

    void start(const QString &program, const QStringList &arguments)
    {
        m_process.setProgram(program);
        m_process.setArguments(arguments);
        m_process.setStandardInputFile(QProcess::nullDevice());
        // Its standard error is kept (the end of it) for the log line of its end.
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        connect(&m_process, &QProcess::started, this, [this] {
            ++m_runner->m_running;
            if (m_runner->m_s.note)
                m_runner->m_s.note(QStringLiteral("drop action %1 on %2 file(s)").arg(m_action.rawValue()).arg(m_files.size()));
            QProcess *process = &m_process;
            m_note = m_runner->m_notes->working(m_action.progress(), m_at, [process] { process->terminate(); });
            emit m_runner->started(m_note);
        });
        connect(&m_process, &QProcess::readyReadStandardOutput, this, [this] { read(false); });
        connect(&m_process, &QProcess::readyReadStandardError, this, [this] { m_errors.append(m_process.readAllStandardError()); });
        connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
            if (error != QProcess::FailedToStart)
                return;
            qCWarning(lcDrop) << "the drop-action child did not start:" << m_process.errorString();
            if (m_runner->m_s.beep)
                m_runner->m_s.beep();
            deleteLater();
        });
        connect(&m_process, &QProcess::finished, this, [this] { finish(); });
        m_process.start();
    }

private:
    void read(bool atEnd)
    {
        m_buffer += m_process.readAllStandardOutput();
        for (qsizetype end = m_buffer.indexOf('\n'); end >= 0; end = m_buffer.indexOf('\n')) {
            const QString line = QString::fromUtf8(m_buffer.first(end));
            m_buffer.remove(0, end + 1);
            const DropProtocol::Line read = DropProtocol::read(line);
            switch (read.kind) {
            case DropProtocol::Line::Kind::problem:
                m_problem = read.problem;
                break;
            case DropProtocol::Line::Kind::progress:
                m_runner->m_notes->update(m_note, m_action.progress() + QStringLiteral(" %1%").arg(read.percent));
                break;
            case DropProtocol::Line::Kind::other:
                m_output += line + QLatin1Char('\n');
                break;
            }
        }
        if (atEnd) {
            m_output += QString::fromUtf8(m_buffer);
            m_buffer.clear();
        }
    }

    // One line for every child's end: the action, how it ended and what it said on standard error.
    void log(const DropAction::Outcome &outcome)
    {
        m_errors.append(m_process.readAllStandardError());
        const bool crashed = m_process.exitStatus() == QProcess::CrashExit;
        const QString ended = crashed ? QStringLiteral("crashed") : QStringLiteral("exit status %1").arg(m_process.exitCode());
        const QStringList said = m_errors.lines();
        const QString tail = said.isEmpty() ? QStringLiteral("nothing") : said.join(QStringLiteral(" | "));
        const QString line = QStringLiteral("drop action %1 on %2 file(s): %3, %4 failed; standard error: %5")
                                 .arg(m_action.rawValue())
                                 .arg(m_files.size())
                                 .arg(ended)
                                 .arg(outcome.failed.size())
                                 .arg(tail);
        if (crashed || m_process.exitCode() != 0)
            qCWarning(lcDrop).noquote() << line;
        else
            qCInfo(lcDrop).noquote() << line;
    }

    void finish()
    {
        read(true);
        --m_runner->m_running;
        const DropAction::Outcome outcome = DropAction::Outcome::fromHelperOutput(m_output);
        log(outcome);
        QString message;
        QStringList files;
        if (m_problem) {
            message = *m_problem;
        } else {
            const ResultWords::Report report = ResultWords::report(m_action, outcome, int(m_files.size()), m_into);
            message = report.message;
            files = report.files;
            // The child's reason under the sentence, when it said one.
            if (!outcome.failed.isEmpty() && !outcome.why.isEmpty())
                message += QLatin1Char('\n') + outcome.why;
        }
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
    QProcess m_process;
    int m_note = 0;
    QByteArray m_buffer;
    QString m_output;
    ErrorTail m_errors;
    std::optional<QString> m_problem;
};

DropRunner::DropRunner(Services services, ResultNote *notes, QObject *parent)
    : QObject(parent), m_s(std::move(services)), m_notes(notes)
{
}

DropRunner::~DropRunner() = default;

std::optional<QString> DropRunner::resultsFolder(const QList<QUrl> &files)
{
    const bool received = std::any_of(files.begin(), files.end(), [](const QUrl &file) { return ResultsFolder::isReceived(file); });
    if (ResultsFolder::results() == DropResults::beside && !received)
        return std::nullopt;
    return ResultsFolder::folder();
}

QStringList DropRunner::childArguments(DropAction action, const QList<QUrl> &files, const std::optional<QString> &into)
{
    QStringList arguments{QStringLiteral("--drop-action"), action.rawValue()};
    if (into)
        arguments << QStringLiteral("--into") << *into;
    arguments << QStringLiteral("--");
    for (const QUrl &file : files)
        arguments << file.toLocalFile();
    return arguments;
}

void DropRunner::run(DropAction action, const QList<QUrl> &urls, geo::Point at)
{
    QList<QUrl> files;
    for (const QUrl &url : urls)
        if (url.isLocalFile())
            files << url;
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
    auto *job = new Job(this, action, files, into, at);
    job->start(m_s.executable(action), childArguments(action, files, into));
}
