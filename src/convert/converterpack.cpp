/*
 * Finds or installs a converter program and runs it on one file. ensure() tries the override, the
 * system's program and the installed pack in that order, and only then downloads, under a lock
 * shared between processes. An install is checked against the configured digest, prepared in a
 * folder of its own and renamed into place. convert() calls ensure() first, then feeds the
 * program's output to ConverterOutput and commits the result only when every check has passed.
 * Failures to get or start a program are thrown; failures of the conversion itself return false.
 */
#include "convert/converterpack.h"

#include "convert/converteroutput.h"
#include "convert/logging.h"
#include "backends/pack/packfiles.h"
#include "platform/childprocess.h"
#include "platform/pendingoutput.h"
#include "platform/fileclaims.h"
#include "platform/paths.h"
#include "platform/workbudget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUuid>

namespace {

// The digest of the unpacked converter, kept beside it and compared before it first runs in a process.
constexpr auto digestName = ".ffmpeg.sha256";

bool executable(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

} // namespace

ConverterPack::ConverterPack() : ConverterPack(Setup{}) {}

ConverterPack::ConverterPack(Setup setup) : m_setup(std::move(setup))
{
    if (m_setup.home.isEmpty())
        m_setup.home = platform::paths::applicationSupport();
    if (m_setup.temporary.isEmpty())
        m_setup.temporary = platform::paths::privateTemp();
}

QString ConverterPack::formats() const
{
    return m_setup.home + QStringLiteral("/Formats");
}

QString ConverterPack::folder() const
{
    return formats() + u'/' + QString::number(FormatPack::version);
}

QString ConverterPack::packProgram() const
{
    return folder() + QStringLiteral("/ffmpeg");
}

// Looks only for executable files and compares no digest, so ensure() may still fetch the pack
// after this returned true.
bool ConverterPack::isInstalled()
{
    return executable(m_setup.override) || executable(m_setup.systemProgram) || executable(packProgram());
}

// The program is hashed until it has matched once for this object; after that only its presence
// and its executable bit are checked. A missing or empty digest file counts as a mismatch, which
// leads to a new install.
bool ConverterPack::packReady()
{
    const QString program = packProgram();
    if (!executable(program))
        return false;
    if (m_verified == program)
        return true;
    QFile recorded(folder() + u'/' + QLatin1String(digestName));
    const QString expected = recorded.open(QIODevice::ReadOnly) ? QString::fromLatin1(recorded.readAll()).trimmed()
                                                                : QString();
    const std::optional<QString> actual = PackFiles::hash(program);
    if (expected.isEmpty() || !actual || *actual != expected) {
        qCWarning(lcConvert) << "the installed converter does not match its digest; fetching it again";
        return false;
    }
    m_verified = program;
    return true;
}

QString ConverterPack::ensure(const FormatPack::Progress &progress)
{
    if (executable(m_setup.override))
        return m_setup.override;
    if (executable(m_setup.systemProgram))
        return m_setup.systemProgram;
    if (packReady())
        return packProgram();
    // The lock file lies in the home folder, so the folder has to exist before the lock is taken.
    if (!QDir().mkpath(m_setup.home))
        throw FormatPack::Failure(QStringLiteral("cannot create %1").arg(m_setup.home));
    // Two children that install at once take turns: the second finds the first one's install.
    platform::fileclaims::ExclusiveLock lock(m_setup.home + QStringLiteral("/Formats.lock"));
    if (!lock.held())
        throw FormatPack::Failure(QStringLiteral("cannot lock %1").arg(m_setup.home));
    // Another child may have installed it while this one waited.
    if (packReady())
        return packProgram();
    return install(progress);
}

// Called by ensure() with the lock held. The removal of old entries near the end relies on that:
// without it, the incoming folder of another process could be deleted during its install.
QString ConverterPack::install(const FormatPack::Progress &progress)
{
    using FormatPack::Failure;
    using FormatPack::Problem;
    if (!m_setup.source) {
        qCWarning(lcConvert) << "no converter installed and no source to fetch it from";
        throw Failure(Problem::offline);
    }
    // One identifier names both the archive and the incoming folder, so runs at the same time do
    // not share files.
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDir().mkpath(m_setup.temporary);
    const QString archive = m_setup.temporary + QStringLiteral("/ondrel-formats-") + uuid + QStringLiteral(".zip");
    const PackFiles::Fetched fetched = PackFiles::download(*m_setup.source, archive, progress, m_setup.downloadLimit);
    if (fetched != PackFiles::Fetched::done)
        throw Failure(Problem::offline);
    if (progress)
        progress(1);
    // From here the archive goes on every way out.
    struct Remove {
        QString path;
        bool folder = false;
        ~Remove()
        {
            if (folder)
                QDir(path).removeRecursively();
            else
                QFile::remove(path);
        }
    };
    // The guards run in reverse order on return and on a throw. After a successful rename the
    // incoming path no longer exists, so its guard finds nothing to remove.
    Remove archiveGoes{archive};
    const std::optional<QString> digest = PackFiles::hash(archive);
    if (!digest)
        throw Failure(QStringLiteral("cannot read the downloaded converter"));
    // Compared before unpacking, so an archive with another digest is never opened as a zip. The
    // comparison is exact, which is why the configured digest must be in lower case.
    if (*digest != m_setup.sha256) {
        qCWarning(lcConvert) << "the downloaded converter's digest" << *digest << "is not" << m_setup.sha256;
        throw Failure(Problem::damaged);
    }
    // Placed beside the final folder, so that putting it in place is a rename within one directory
    // and not a copy.
    const QString incoming = formats() + QStringLiteral("/.incoming-") + uuid;
    if (!QDir().mkpath(incoming))
        throw Failure(QStringLiteral("cannot create %1").arg(incoming));
    Remove incomingGoes{incoming, true};
    if (!PackFiles::unpack(archive, incoming, m_setup.maximumUnpacked))
        throw Failure(Problem::damaged);
    const QString unpacked = incoming + QStringLiteral("/ffmpeg");
    if (!QFileInfo(unpacked).isFile()) {
        qCWarning(lcConvert) << "the converter archive holds no ffmpeg";
        throw Failure(Problem::damaged);
    }
    // This is the digest of the program, not of the archive; packReady() compares it later. It is
    // written into the incoming folder, so program and digest arrive together with the rename.
    const std::optional<QString> programDigest = PackFiles::hash(unpacked);
    QFile record(incoming + u'/' + QLatin1String(digestName));
    if (!programDigest || !record.open(QIODevice::WriteOnly) || record.write(programDigest->toLatin1()) < 0
        || !record.flush())
        throw Failure(QStringLiteral("cannot record the converter's digest"));
    record.close();
    // A rename does not replace a folder that has content, so a previous install of the same
    // version has to go first.
    QDir(folder()).removeRecursively();
    if (!QDir().rename(incoming, folder()))
        throw Failure(QStringLiteral("cannot move the converter into place at %1").arg(folder()));
    // Older versions, stray files and the incoming folders of interrupted runs go.
    const QString keep = QString::number(FormatPack::version);
    QDir formatsFolder(formats());
    const auto entries = formatsFolder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (entry.fileName() == keep)
            continue;
        // A symbolic link to a folder is removed as a link; its target is left alone.
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
    if (!executable(packProgram())) {
        qCWarning(lcConvert) << "the unpacked converter is not executable";
        throw Failure(Problem::damaged);
    }
    m_verified = packProgram();
    return packProgram();
}

bool ConverterPack::convert(const QString &source, const QString &destination, const QStringList &arguments,
                            const FormatPack::Progress &progress, const std::function<bool()> &stop)
{
    // The converter writes to the pending path. The destination gets the result only through
    // commit() at the end, so every earlier return or throw leaves without committing.
    PendingOutput pending(destination);
    if (!pending.isValid())
        return false;
    // Getting the program takes the first 0.3 of the progress and converting the other 0.7: half
    // of the input converted reports 0.3 + 0.35 = 0.65.
    const QString program = ensure([&](double fraction) {
        if (progress)
            progress(0.3 * fraction);
    });
    QProcess process;
    process.setProgram(program);
    process.setArguments(FormatPack::commandLine(source, pending.path(), arguments));
    // With the null device as its input, the converter cannot wait for an answer from the user.
    process.setStandardInputFile(QProcess::nullDevice());
    // The converter works for this child alone: killed with it, it must not go on writing. A hostile file must
    // not make it take the machine's memory.
    platform::endWithThisProcess(process, m_setup.memoryLimit);
    process.start();
    if (!process.waitForStarted(-1))
        throw FormatPack::Failure(QStringLiteral("cannot start %1: %2").arg(program, process.errorString()));
    FormatPack::Running running(process.processId());
    // The converter's time is not this process's work (films convert for hours); the drop is stopped by its user.
    const platform::workbudget::Waiting waiting;
    ConverterOutput reports;
    auto readAll = [&] {
        reports.errors(process.readAllStandardError());
        if (const std::optional<double> fraction = reports.output(process.readAllStandardOutput())) {
            if (progress)
                progress(0.3 + 0.7 * *fraction);
        }
    };
    while (process.state() != QProcess::NotRunning) {
        // Waits at most 50 ms for output, so stop is asked regularly even while the converter is
        // silent.
        process.waitForReadyRead(50);
        readAll();
        if (stop && stop()) {
            process.kill();
            // The process has to be gone before the function returns and the pending output is
            // given up.
            process.waitForFinished(-1);
            qCWarning(lcConvert) << "conversion of" << source << "stopped";
            return false;
        }
    }
    // Output that arrived between the last read and the exit is still in the buffers, and the
    // closing tally and late errors may be in it.
    readAll();
    const bool crashed = process.exitStatus() != QProcess::NormalExit;
    // Tested before the other outcomes, so that the log names memory as the cause and not just a
    // failed exit.
    if (m_setup.memoryLimit
        && platform::programmemory::ranOut(crashed ? process.exitCode() : 0, process.exitCode(), reports.saidOutOfMemory())) {
        qCWarning(lcConvert).noquote() << source << "is too large to convert here (the converter ran out of its"
                                       << *m_setup.memoryLimit / (1024 * 1024) << "MB)";
        return false;
    }
    if (reports.encodedNothing()) {
        qCWarning(lcConvert) << "the converter found nothing to convert in" << source;
        return false;
    }
    if (reports.writeFailed()) {
        qCWarning(lcConvert) << "the converter could not write the output of" << source;
        return false;
    }
    // Status 0 alone is not enough: the output must also hold at least one byte.
    const bool made = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0
                      && QFileInfo(pending.path()).size() > 0;
    if (!made) {
        qCWarning(lcConvert) << "the converter could not convert" << source << "exit" << process.exitCode();
        return false;
    }
    return pending.commit();
}
