/*
 * Stores a picture as a PNG and makes a folder show it, through two independent routes: a
 * ".directory" file inside the folder and a metadata value set by gio. set() writes the PNG first,
 * because both routes only refer to its path. Without gio the first route stands alone.
 */
#include "platform/foldericon.h"

#include "platform/childprocess.h"
#include "platform/logging.h"
#include "platform/paths.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

#include <chrono>

namespace platform::foldericon {

namespace {

constexpr const char *entryName = ".directory";

bool save(const QString &path, const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write
    // leaves an earlier file whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        qCWarning(lcPlatform) << "could not write" << path << ":" << file.errorString();
        return false;
    }
    return true;
}

} // namespace

bool hasIcon(const QString &folder)
{
    const QFileInfo entry(QDir(folder).filePath(QLatin1String(entryName)));
    // exists() follows links and is false for one that points nowhere; the second test makes such
    // a link count, so set() does not write over it.
    return entry.exists() || entry.isSymLink();
}

void set(const QString &folder, const QImage &picture, const QString &name)
{
    const QString store = paths::applicationSupport();
    const QString icon = QDir(store).filePath(name);
    if (!QDir().mkpath(store) || picture.isNull())
        return;
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!picture.save(&buffer, "PNG"))
            return;
    }
    if (!save(icon, png))
        return;
    const QString entry = QDir(folder).filePath(QLatin1String(entryName));
    if (!hasIcon(folder))
        save(entry, QByteArray("[Desktop Entry]\nIcon=") + QFile::encodeName(icon) + '\n');

    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    if (gio.isEmpty())
        return;
    auto *child = new ChildProcess(gio,
                                   {QStringLiteral("set"), QStringLiteral("-t"), QStringLiteral("string"), folder,
                                    QStringLiteral("metadata::custom-icon"), QUrl::fromLocalFile(icon).toString()},
                                   std::chrono::seconds(10), QCoreApplication::instance());
    // The child deletes itself once finished; until then the application object owns it.
    QObject::connect(child, &ChildProcess::finished, child, [child, folder](const ChildProcess::Result &result) {
        if (!result.succeeded())
            qCWarning(lcPlatform) << "the file manager's icon of" << folder << "was not set";
        child->deleteLater();
    });
    child->start();
}

} // namespace platform::foldericon
