#include "platform/libreofficebatch.h"

#include "platform/childprocess.h"
#include "platform/libreofficesuite.h"
#include "platform/logging.h"
#include "platform/programmemory.h"
#include "platform/workbudget.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QSet>
#include <QTimer>

namespace platform {

namespace {

// How often a run that ended at once on a source is started again before that source is given up: an office
// that set up a new profile asks to be started again (LibreOfficeBatch::restartRequested) without converting.
constexpr int restartsAllowed = 2;

using Ending = ChildProcess::Result::Ending;

} // namespace

LibreOfficeBatch::LibreOfficeBatch(Setup setup, const QStringList &sources) : m_setup(std::move(setup))
{
    for (const QString &source : sources) {
        Source each;
        each.path = QFileInfo(source).absoluteFilePath();
        m_sources.append(each);
    }
    m_runs = runs(sources);
    for (qsizetype r = 0; r < m_runs.size(); ++r) {
        for (const qsizetype index : m_runs[r])
            m_sources[index].run = int(r);
    }
}

LibreOfficeBatch::~LibreOfficeBatch() = default;

QList<QList<qsizetype>> LibreOfficeBatch::runs(const QStringList &sources)
{
    QList<QList<qsizetype>> groups;
    QList<QSet<QString>> names;
    for (qsizetype i = 0; i < sources.size(); ++i) {
        // The office names an output after its source without the last extension.
        const QString name = QFileInfo(sources[i]).completeBaseName();
        qsizetype g = 0;
        while (g < groups.size() && names[g].contains(name))
            ++g;
        if (g == groups.size()) {
            groups.append(QList<qsizetype>());
            names.append(QSet<QString>());
        }
        groups[g].append(i);
        names[g].insert(name);
    }
    return groups;
}

QString LibreOfficeBatch::outputOf(qsizetype index) const
{
    const Source &source = m_sources[index];
    return QStringLiteral("%1/%2/%3.%4")
        .arg(m_setup.folder)
        .arg(source.run)
        .arg(QFileInfo(source.path).completeBaseName(), m_setup.filter.section(QLatin1Char(':'), 0, 0));
}

void LibreOfficeBatch::finish(qsizetype index, const QString &failure)
{
    Source &source = m_sources[index];
    if (source.done)
        return;
    source.done = true;
    const QString output = outputOf(index);
    const QFileInfo info(output);
    if (failure.isEmpty() && info.isFile() && info.size() > 0)
        source.made = {output};
    else
        source.failure = failure.isEmpty() ? QStringLiteral("office: the office suite could not convert %1 with %2").arg(source.path, m_setup.filter) : failure;
}

bool LibreOfficeBatch::startRun()
{
    qsizetype run = -1;
    for (const Source &source : m_sources) {
        if (!source.done && (run < 0 || source.run < run))
            run = source.run;
    }
    if (run < 0)
        return false;
    m_inRun.clear();
    for (const qsizetype index : m_runs[run]) {
        if (m_sources[index].done)
            continue;
        // The office given no file it can open stays up as an office without a window: only files go to it.
        if (QFileInfo(m_sources[index].path).isFile())
            m_inRun.append(index);
        else
            finish(index, QStringLiteral("office: not a file: ") + m_sources[index].path);
    }
    if (m_inRun.isEmpty())
        return false;
    m_next = 0;
    m_reading = false;
    m_timedOut = false;
    const auto failAll = [this](const QString &why) {
        for (const qsizetype index : std::as_const(m_inRun))
            finish(index, why);
        m_inRun.clear();
        return false;
    };
    if (m_setup.program.isEmpty())
        return failAll(QStringLiteral("office: LibreOffice is not installed"));
    const std::optional<QString> profile = m_setup.profile ? m_setup.profile() : std::nullopt;
    if (!profile)
        return failAll(QStringLiteral("office: no profile to convert in"));
    const QString folder = m_setup.folder + QLatin1Char('/') + QString::number(run);
    if (!QDir().mkpath(folder))
        return failAll(QStringLiteral("office: cannot make ") + folder);
    QStringList paths;
    for (const qsizetype index : std::as_const(m_inRun))
        paths << m_sources[index].path;
    m_child = std::make_unique<ChildProcess>(
        m_setup.program, LibreOfficeSuite::conversionArguments(*profile, m_setup.filter, folder, paths, m_setup.importFilter));
    m_child->setMemoryLimit(m_setup.memory);
    QObject::connect(m_child.get(), &ChildProcess::lineRead, m_child.get(), [this](const QString &line) { lineRead(line); });
    QObject::connect(m_child.get(), &ChildProcess::finished, m_child.get(), [this](const ChildProcess::Result &result) {
        m_result = result;
    });
    m_result.reset();
    m_deadline = QDeadlineTimer(m_setup.start + m_setup.conversion);
    m_child->start();
    return true;
}

void LibreOfficeBatch::lineRead(const QString &line)
{
    // "convert <source> -> <output> using filter : <filter>", or "convert <source> as a Writer document -> …",
    // once the office has read the source and begins to write it.
    static const QString prefix = QStringLiteral("convert ");
    if (!line.startsWith(prefix))
        return;
    for (qsizetype k = m_next; k < m_inRun.size(); ++k) {
        const QString &path = m_sources[m_inRun[k]].path;
        if (line.size() > prefix.size() + path.size() && QStringView(line).mid(prefix.size()).startsWith(path)
            && line[prefix.size() + path.size()] == u' ') {
            // Every source before it is done: written, or not read at all.
            for (; m_next < k; ++m_next)
                finish(m_inRun[m_next]);
            m_reading = true;
            m_restarts = 0;
            m_deadline = QDeadlineTimer(m_setup.conversion);
            return;
        }
    }
}

void LibreOfficeBatch::ended(const ChildProcess::Result &result)
{
    const bool clean = result.ending == Ending::exited && result.exitCode == 0;
    if (clean) {
        for (; m_next < m_inRun.size(); ++m_next)
            finish(m_inRun[m_next]);
        return;
    }
    if (m_next >= m_inRun.size())
        return;
    const qsizetype current = m_inRun[m_next];
    const QString &path = m_sources[current].path;
    if (result.ending == Ending::exited && result.exitCode == restartRequested && !m_reading && m_restarts < restartsAllowed) {
        ++m_restarts;
        return;
    }
    m_restarts = 0;
    if (result.ending == Ending::failedToStart) {
        const QString why = QStringLiteral("office: cannot start %1: %2").arg(m_setup.program, result.error);
        for (; m_next < m_inRun.size(); ++m_next)
            finish(m_inRun[m_next], why);
        return;
    }
    QString why;
    const bool crashed = result.ending == Ending::crashed;
    const bool saidSo = std::any_of(result.errorTail.begin(), result.errorTail.end(), programmemory::saysOutOfMemory);
    if (m_timedOut) {
        why = QStringLiteral("office: %1 took longer than %2 s to convert").arg(path).arg(m_setup.conversion.count() / 1000);
    } else if (m_setup.memory && programmemory::ranOut(crashed ? result.exitCode : 0, crashed ? 0 : result.exitCode, saidSo)) {
        why = QStringLiteral("%1 is too large to convert here (the office suite ran out of its %2 MB)")
                  .arg(path)
                  .arg(*m_setup.memory / (1024 * 1024));
    } else {
        why = QStringLiteral("office: the office suite ended (%1) while converting %2").arg(result.describe(), path);
    }
    // The office ended on the source it named last, or on reading the one after it: a whole output of the one
    // it named is kept (the caller checks its format), and the one after it is tried again in the next run,
    // where it is in work from the start. A source the office ended on before naming it fails alone.
    if (m_reading && QFileInfo(outputOf(current)).size() > 0)
        finish(current);
    else
        finish(current, why);
    ++m_next;
}

QStringList LibreOfficeBatch::wait(qsizetype index)
{
    if (index < 0 || index >= m_sources.size())
        return {};
    // Each source keeps its own time limit here: waiting on the office is not this process's work.
    const workbudget::Waiting waiting;
    while (!m_sources[index].done) {
        if (!m_child && !startRun())
            continue;
        if (!m_result) {
            QEventLoop loop;
            const QMetaObject::Connection line = QObject::connect(m_child.get(), &ChildProcess::lineRead, &loop, &QEventLoop::quit);
            const QMetaObject::Connection end = QObject::connect(m_child.get(), &ChildProcess::finished, &loop, &QEventLoop::quit);
            QTimer limit;
            limit.setSingleShot(true);
            QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
            // Once stopped, the office is given the grace of ChildProcess::stop() to end.
            if (!m_timedOut)
                limit.start(std::max<qint64>(0, m_deadline.remainingTime()));
            loop.exec();
            QObject::disconnect(line);
            QObject::disconnect(end);
            if (!m_result && m_deadline.hasExpired() && !m_timedOut) {
                // The office is stuck on the source in work: stopped, which ends the run.
                m_timedOut = true;
                m_child->stop();
            }
        }
        if (m_result) {
            const ChildProcess::Result result = *m_result;
            m_child.reset();
            ended(result);
        }
    }
    Source &source = m_sources[index];
    if (!source.told && !source.failure.isEmpty())
        qCWarning(lcPlatform).noquote() << source.failure;
    source.told = true;
    return source.made;
}

} // namespace platform
