/*
 * Finds the programs that can open a file and launches the chosen one. appsFor turns the file into
 * a MIME type with its ancestors and asks the entry index for handlers of each. The path it puts
 * in an App is what open takes back to look the entry up again. open then expands the Exec line
 * and passes each argument vector to the starter, which is startDetached unless the constructor
 * was given another.
 */
#include "platform/desktopopenwith.h"

#include "platform/logging.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>

namespace platform {

namespace {

bool startDetached(const QString &program, const QStringList &arguments)
{
    const QString resolved = program.contains(QLatin1Char('/')) ? program : QStandardPaths::findExecutable(program);
    if (resolved.isEmpty() || !QFileInfo(resolved).isExecutable())
        return false;
    return QProcess::startDetached(resolved, arguments, QDir::homePath());
}

// Whether the Exec line takes a list of files or URLs (%F, %U) rather than one (%f, %u).
bool takesLists(const QString &exec)
{
    return exec.contains(QLatin1String("%F")) || exec.contains(QLatin1String("%U"));
}

} // namespace

DesktopOpenWith::DesktopOpenWith(QStringList applicationFolders, Starter starter)
    : m_index(std::move(applicationFolders)), m_start(starter ? std::move(starter) : Starter(startDetached))
{
}

QList<OpenWith::App> DesktopOpenWith::appsFor(const QString &filePath)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(filePath);
    if (!type.isValid())
        return {};
    // The file's own type goes first, so for a C++ source the apps for text/x-c++src are listed
    // ahead of those that only claim text/plain.
    QStringList types{type.name()};
    types << type.allAncestors();

    QList<App> apps;
    QSet<QString> seen;
    const auto add = [&](const DesktopEntry &entry) {
        // A default handler usually turns up again among the shown entries, and an app may claim
        // several of the types; the first place found is kept.
        if (seen.contains(entry.id))
            return;
        seen.insert(entry.id);
        apps << App{entry.path, entry.name, entry.iconName};
    };
    const std::vector<DesktopEntry> shown = m_index.shown();
    for (const QString &name : std::as_const(types)) {
        if (const std::optional<QString> handler = m_index.defaultHandler(name))
            if (const std::optional<DesktopEntry> entry = m_index.byId(*handler))
                add(*entry);
        for (const DesktopEntry &entry : shown)
            if (entry.mimeTypes.contains(name))
                add(entry);
    }
    return apps;
}

bool DesktopOpenWith::open(const QList<QUrl> &files, const QString &entryPath)
{
    const std::optional<DesktopEntry> entry = m_index.at(entryPath);
    if (!entry) {
        qCWarning(lcPlatform) << "open with: cannot read" << entryPath;
        return false;
    }
    QList<QList<QUrl>> launches;
    // Three files make one launch with %F but three with %f. An empty list still makes one launch,
    // without a file.
    if (takesLists(entry->exec) || files.size() <= 1)
        launches << files;
    else
        for (const QUrl &file : files)
            launches << QList<QUrl>{file};
    bool started = true;
    for (const QList<QUrl> &targets : std::as_const(launches)) {
        const std::optional<QStringList> arguments = desktopentry::expandExec(*entry, targets);
        if (!arguments || arguments->isEmpty() || !m_start(arguments->first(), arguments->mid(1))) {
            qCWarning(lcPlatform) << "open with: could not start" << entryPath;
            // The remaining launches still go ahead, so false means at least one failed, not that
            // nothing started.
            started = false;
        }
    }
    return started;
}

} // namespace platform
