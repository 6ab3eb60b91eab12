/*
 * Formats the contents of a take's files and puts bytes on disk with modes for the owner alone.
 * The formatting functions only build byte arrays, and the writers take whatever path and bytes
 * they are given, so the two halves meet only in the caller. appendPrivate() grows a file in
 * place, while writePrivate() replaces it whole.
 */
#include "demo/take.h"

#include "demo/logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>


namespace Take {

namespace {

constexpr QFileDevice::Permissions privateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// Without the execute bit the owner could not reach the files inside: 0600 and 0100 make 0700.
constexpr QFileDevice::Permissions privateFolder = privateFile | QFileDevice::ExeOwner;

} // namespace

QByteArray progressLine(std::optional<double> elapsed, const QString &take, const QString &message)
{
    // 12.34 seconds, take "dark" and message "step 2" give "12.3  dark  step 2"; an empty take
    // name leaves four spaces in a row.
    const QString time = QString::asprintf("%.1f", elapsed.value_or(0.0));
    return (time + QStringLiteral("  ") + take + QStringLiteral("  ") + message + u'\n').toUtf8();
}

QByteArray logJson(geo::Size screen, double scale, bool dark, const QJsonArray &events)
{
    QJsonObject log;
    log.insert(QStringLiteral("screen"), QJsonArray{screen.width, screen.height});
    log.insert(QStringLiteral("scale"), scale);
    log.insert(QStringLiteral("dark"), dark);
    log.insert(QStringLiteral("events"), events);
    return QJsonDocument(log).toJson(QJsonDocument::Indented);
}

QByteArray notesText(const QStringList &notes)
{
    if (notes.isEmpty())
        return "Nothing missed.\n";
    QByteArray text;
    for (const QString &note : notes)
        text += note.toUtf8() + '\n';
    return text;
}

bool makePrivateFolder(const QString &path)
{
    if (!QDir().mkpath(path)) {
        qCWarning(lcDemo) << "cannot make the folder" << path;
        return false;
    }
    // mkpath() also succeeds for a folder that already exists, so its mode is set again on every
    // call.
    QFile::setPermissions(path, privateFolder);
    return true;
}

bool appendPrivate(const QString &path, const QByteArray &bytes)
{
    // Created with mode 0600 from the start, so the file is never readable by others, even for a moment.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append, privateFile)) {
        qCWarning(lcDemo) << "cannot write" << path << file.errorString();
        return false;
    }
    // The mode given to open() counts only when the file is created; this brings an existing one
    // back to 0600.
    file.setPermissions(privateFile);
    return file.write(bytes) == bytes.size();
}

bool writePrivate(const QString &path, const QByteArray &bytes)
{
    // The bytes go to a temporary file that takes the place of `path` only in commit(), so a
    // failure before that leaves the old contents.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(lcDemo) << "cannot write" << path << file.errorString();
        return false;
    }
    file.setPermissions(privateFile);
    // The result needs no check here: QSaveFile remembers a write error and commit() then fails.
    file.write(bytes);
    if (!file.commit()) {
        qCWarning(lcDemo) << "cannot write" << path << file.errorString();
        return false;
    }
    return true;
}

void makeTakePrivate(const QString &take)
{
    if (!QFileInfo(take).isDir())
        return;
    QFile::setPermissions(take, privateFolder);
    for (const char *name : {movieFile, logFile, notesFile}) {
        const QString path = take + u'/' + QLatin1String(name);
        if (QFileInfo::exists(path))
            QFile::setPermissions(path, privateFile);
    }
}

} // namespace Take
