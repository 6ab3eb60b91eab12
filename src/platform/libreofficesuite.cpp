#include "platform/libreofficesuite.h"

#include "platform/childprocess.h"
#include "platform/libreofficebatch.h"
#include "platform/logging.h"
#include "platform/leftovers.h"
#include "platform/paths.h"
#include "platform/workbudget.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QUuid>

#include <unistd.h>

namespace platform {

namespace {

constexpr int restartRequested = LibreOfficeBatch::restartRequested;
constexpr int startsAllowed = 3;
constexpr std::chrono::seconds stopGrace{5};
// How long an office that a handing-over run lost is waited for to be gone.
constexpr std::chrono::seconds serverGoneWait{2};

const QString runPrefix = QStringLiteral("ondrel-office-");

QString serverProgram()
{
    const std::optional<QString> folder = LibreOfficeSuite::programFolder();
    return folder ? *folder + QStringLiteral("/soffice.bin") : QString();
}

// The office makes its named pipes in /tmp as "OSL_PIPE_<uid>_<name>"; the one of "--accept" appears once it
// is ready for requests.
bool pipeExists(const QString &name)
{
    const QString file = QStringLiteral("OSL_PIPE_%1_%2").arg(::getuid()).arg(name);
    return QFileInfo::exists(QStringLiteral("/tmp/") + file) || QFileInfo::exists(QStringLiteral("/var/tmp/") + file);
}

// Run folders left behind by a process that was killed: removed once they are a day old.
void tidyOldRuns(const QString &parent)
{
    const QDateTime dayAgo = QDateTime::currentDateTime().addDays(-1);
    const QFileInfoList runs = QDir(parent).entryInfoList({runPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo &run : runs) {
        if (run.lastModified() < dayAgo)
            QDir(run.absoluteFilePath()).removeRecursively();
    }
}


} // namespace

LibreOfficeSuite::LibreOfficeSuite() : LibreOfficeSuite(Limits{}) {}

LibreOfficeSuite::LibreOfficeSuite(Limits limits) : m_limits(limits) {}

LibreOfficeSuite::~LibreOfficeSuite()
{
    stopServer();
    if (!m_runFolder.isEmpty())
        QDir(m_runFolder).removeRecursively();
    m_profile.reset();
}

std::optional<QString> LibreOfficeSuite::programFolder()
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        return std::nullopt;
    // /usr/bin/soffice links to the start script in the program folder, next to soffice.bin.
    const QString folder = QFileInfo(QFileInfo(soffice).canonicalFilePath()).absolutePath();
    if (!QFileInfo(folder + QStringLiteral("/soffice.bin")).isExecutable())
        return std::nullopt;
    return folder;
}

QString LibreOfficeSuite::moduleLibrary(Module module)
{
    switch (module) {
    case Module::writer: return QStringLiteral("libswlo.so");
    case Module::calc: return QStringLiteral("libsclo.so");
    case Module::impress: return QStringLiteral("libsdlo.so");
    }
    return {};
}

bool LibreOfficeSuite::installed(Module module)
{
    const std::optional<QString> folder = programFolder();
    return folder && QFileInfo::exists(*folder + QLatin1Char('/') + moduleLibrary(module));
}

QStringList LibreOfficeSuite::serverArguments(const QString &profile, const QString &pipe, const QString &keepOpen)
{
    return {
        QStringLiteral("-env:UserInstallation=") + profile,
        QStringLiteral("--headless"),
        QStringLiteral("--invisible"),
        QStringLiteral("--norestore"),
        QStringLiteral("--nologo"),
        QStringLiteral("--nolockcheck"),
        QStringLiteral("--accept=pipe,name=%1;urp;").arg(pipe),
        keepOpen,
    };
}

QStringList LibreOfficeSuite::conversionArguments(const QString &profile, const QString &filter,
                                                  const QString &folder, const QStringList &sources,
                                                  const QString &importFilter)
{
    QStringList arguments{
        QStringLiteral("-env:UserInstallation=") + profile,
        QStringLiteral("--headless"),
        QStringLiteral("--norestore"),
    };
    if (!importFilter.isEmpty())
        arguments << QStringLiteral("--infilter=") + importFilter;
    // The paths are absolute, so none of them can be taken for an option.
    arguments << QStringLiteral("--convert-to") << filter << QStringLiteral("--outdir") << QFileInfo(folder).absoluteFilePath();
    for (const QString &source : sources)
        arguments << QFileInfo(source).absoluteFilePath();
    return arguments;
}

bool LibreOfficeSuite::prepare()
{
    if (m_runFolder.isEmpty()) {
        // In this process's work folder, which the next process tidies should this one be killed.
        const QString own = leftovers::workFolder();
        const QString parent = own.isEmpty() ? paths::privateTemp() : own;
        tidyOldRuns(paths::privateTemp());
        m_runFolder = parent + QLatin1Char('/') + runPrefix + QUuid::createUuid().toString(QUuid::WithoutBraces);
        if (!QDir().mkpath(m_runFolder)) {
            qCWarning(lcPlatform) << "office: cannot make" << m_runFolder;
            m_runFolder.clear();
            return false;
        }
        QFile keep(m_runFolder + QStringLiteral("/open.txt"));
        if (!keep.open(QIODevice::WriteOnly)) {
            qCWarning(lcPlatform) << "office: cannot make" << keep.fileName();
            return false;
        }
    }
    if (!m_profile) {
        m_profile = OfficeProfile::take(m_runFolder + QStringLiteral("/profile"));
        if (!m_profile)
            return false;
    }
    return true;
}

bool LibreOfficeSuite::startServer()
{
    if (m_server && m_server->state() == QProcess::Running && pipeExists(m_pipe))
        return true;
    stopServer();
    const QString program = serverProgram();
    if (program.isEmpty()) {
        qCWarning(lcPlatform) << "office: LibreOffice is not installed";
        return false;
    }
    if (!prepare())
        return false;
    const QString profile = QUrl::fromLocalFile(m_profile->path()).toString(QUrl::FullyEncoded);
    m_pipe = QStringLiteral("ondrel-") + QUuid::createUuid().toString(QUuid::Id128);

    const QDeadlineTimer deadline(m_limits.start);
    for (int start = 0; start < startsAllowed; ++start) {
        m_server = std::make_unique<QProcess>();
        m_server->setProgram(program);
        m_server->setArguments(serverArguments(profile, m_pipe, m_runFolder + QStringLiteral("/open.txt")));
        m_server->setStandardInputFile(QProcess::nullDevice());
        m_server->setStandardOutputFile(QProcess::nullDevice());
        m_server->setStandardErrorFile(QProcess::nullDevice());
        // The office dies with this process, however it ends: it must never run on unsupervised.
        endWithThisProcess(*m_server, m_limits.memory);
        m_server->start();
        if (!m_server->waitForStarted(int(m_limits.start.count()))) {
            qCWarning(lcPlatform) << "office: cannot start" << program << m_server->errorString();
            m_server.reset();
            return false;
        }
        // Waiting on the process doubles as the pause between looks at its pipe.
        while (!deadline.hasExpired()) {
            if (pipeExists(m_pipe))
                return true;
            if (m_server->waitForFinished(50))
                break;
        }
        if (m_server->state() != QProcess::NotRunning) {
            qCWarning(lcPlatform) << "office: not ready within" << m_limits.start.count() << "ms";
            stopServer();
            return false;
        }
        if (m_server->exitStatus() != QProcess::NormalExit || m_server->exitCode() != restartRequested) {
            qCWarning(lcPlatform) << "office: ended at start with status" << m_server->exitCode();
            m_server.reset();
            return false;
        }
    }
    qCWarning(lcPlatform) << "office: kept asking to be restarted";
    m_server.reset();
    return false;
}

void LibreOfficeSuite::stopServer()
{
    if (!m_server)
        return;
    if (m_server->state() != QProcess::NotRunning) {
        m_server->terminate();
        if (!m_server->waitForFinished(int(std::chrono::milliseconds(stopGrace).count()))) {
            m_server->kill();
            m_server->waitForFinished(int(std::chrono::milliseconds(stopGrace).count()));
        }
    }
    m_server.reset();
}

bool LibreOfficeSuite::ranOutOfMemory(const ChildProcess::Result &handedOver)
{
    if (!m_limits.memory)
        return false;
    using Ending = ChildProcess::Result::Ending;
    if (handedOver.ending == Ending::crashed)
        return programmemory::ranOut(handedOver.exitCode, 0, false);
    // The handing-over run ends with 0 while its office is there to answer.
    if (handedOver.ending != Ending::exited || handedOver.exitCode == 0 || !m_server)
        return false;
    if (m_server->state() != QProcess::NotRunning && !m_server->waitForFinished(int(std::chrono::milliseconds(serverGoneWait).count())))
        return false;
    const bool crashed = m_server->exitStatus() != QProcess::NormalExit;
    // Its error output goes nowhere: only how it ended tells.
    return programmemory::ranOut(crashed ? m_server->exitCode() : 0, m_server->exitCode(), false);
}

QStringList LibreOfficeSuite::convert(const QString &source, const QString &filter, const QString &folder,
                                      const QString &importFilter)
{
    if (!startServer())
        return {};
    const QString profile = QUrl::fromLocalFile(m_profile->path()).toString(QUrl::FullyEncoded);
    ChildProcess child(serverProgram(), conversionArguments(profile, filter, folder, {source}, importFilter), m_limits.conversion);
    // Should the office be gone, this run does the work itself: it is held to the same bound.
    child.setMemoryLimit(m_limits.memory);
    // The office keeps its own time limit; waiting on it is not this process's work.
    const workbudget::Waiting waiting;
    const ChildProcess::Result result = child.run();
    if (result.ending == ChildProcess::Result::Ending::timedOut) {
        // The office may still be busy with the file: the next conversion starts a fresh one.
        stopServer();
        return {};
    }
    if (ranOutOfMemory(result)) {
        // What it began to write in the folder is no output.
        qCWarning(lcPlatform).noquote() << source << "is too large to convert here (the office suite ran out of its"
                                        << *m_limits.memory / (1024 * 1024) << "MB)";
        stopServer();
        return {};
    }
    // The handing-over run exits with 0 whatever became of the request: what it wrote is the answer.
    QDir out(folder);
    QStringList made;
    for (const QString &name : out.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name))
        made.append(out.absoluteFilePath(name));
    if (made.isEmpty())
        qCWarning(lcPlatform) << "office: no output for" << source << "with" << filter;
    return made;
}

std::unique_ptr<OfficeSuite::Run> LibreOfficeSuite::convertAll(const QStringList &sources, const QString &filter,
                                                               const QString &folder, const QString &importFilter)
{
    LibreOfficeBatch::Setup setup;
    setup.program = serverProgram();
    setup.profile = [this]() -> std::optional<QString> {
        stopServer();
        if (!prepare())
            return std::nullopt;
        return QUrl::fromLocalFile(m_profile->path()).toString(QUrl::FullyEncoded);
    };
    setup.filter = filter;
    setup.importFilter = importFilter;
    setup.folder = folder;
    setup.memory = m_limits.memory;
    setup.start = m_limits.start;
    setup.conversion = m_limits.conversion;
    return std::make_unique<LibreOfficeBatch>(std::move(setup), sources);
}

} // namespace platform
