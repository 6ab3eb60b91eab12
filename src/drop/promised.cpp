/*
 * Finds out what a drag carries and collects files that its source only promised. While the drag
 * moves, dragged gives real URLs or made-up placeholder ones. After the drop, receive clears old
 * entries, makes a fresh folder and hands it to each receiver; a shared Receipt then counts the
 * answers on the main thread until the last one or the time limit ends the wait.
 */
#include "drop/promised.h"

#include "drop/logging.h"
#include "platform/filedates.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "ring/filepaths.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QMimeData>
#include <QMimeDatabase>
#include <QPointer>
#include <QTimer>
#include <QUuid>

namespace Promised {

namespace {

// The sort is stable, so names that compare equal stay in the order they arrived.
QList<QUrl> sorted(QList<QUrl> files)
{
    std::stable_sort(files.begin(), files.end(), [](const QUrl &a, const QUrl &b) {
        return FilePaths::naturalCompare(a.fileName(), b.fileName()) < 0;
    });
    return files;
}

// State of one receive call, kept alive by the callbacks and the timer that share it.
struct Receipt {
    QList<QUrl> received;
    qsizetype remaining = 0;
    bool finished = false;
    std::function<void(QList<QUrl>)> then;

    void finish()
    {
        // The last answer and the time limit both end up here; whichever comes second must not
        // call then again.
        if (finished)
            return;
        finished = true;
        then(sorted(received));
    }
};

} // namespace

void tidy(const QString &folder, qint64 now, const std::function<std::optional<qint64>(const QString &)> &added)
{
    const qint64 dayAgo = now - qint64(86400) * 1000000000;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        const std::optional<qint64> came = added(entry.filePath());
        // An entry exactly one day old is kept. One whose time cannot be read falls through and is
        // removed.
        if (came && *came >= dayAgo)
            continue;
        // isDir follows links, so a link to a folder needs the second test: it goes to
        // QFile::remove, which deletes the link and leaves its target alone.
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}

QString receivedFolder()
{
    return platform::paths::privateTemp() + QStringLiteral("/Ondrel Dropped");
}

QList<QUrl> urls(const QMimeData &data)
{
    return data.hasUrls() ? data.urls() : QList<QUrl>{};
}

std::optional<platform::FilePromiseReceivers> receivers(const QMimeData &data)
{
    const auto *promises = platform::serviceIfInstalled<platform::FilePromises>();
    if (!promises)
        return std::nullopt;
    // An empty list is turned into none below, so callers have a single case for "no promises".
    std::optional<platform::FilePromiseReceivers> found = promises->receivers(data);
    if (found && found->empty())
        return std::nullopt;
    return found;
}

QList<QUrl> dragged(const QMimeData &data)
{
    const QList<QUrl> list = urls(data);
    if (!list.isEmpty())
        return list;
    if (const std::optional<platform::FilePromiseReceivers> promises = receivers(data))
        return placeholders(*promises);
    return {};
}

QList<QUrl> placeholders(const platform::FilePromiseReceivers &list)
{
    QStringList types;
    for (const auto &receiver : list) {
        const QStringList named = receiver->fileTypes();
        // A receiver that names no type still stands for one file, the same count that receive
        // uses.
        types << (named.isEmpty() ? QStringList{QString()} : named);
    }
    return placeholders(types);
}

QList<QUrl> placeholders(const QStringList &types)
{
    static const QMimeDatabase database;
    const QString folder = receivedFolder();
    QList<QUrl> urls;
    int number = 0;
    for (const QString &type : types) {
        // The number goes up for every type, known or not: image/png and then an empty type give
        // "Promised 1.png" and "Promised 2".
        QString name = QStringLiteral("Promised %1").arg(++number);
        if (!type.isEmpty()) {
            const QMimeType mime = database.mimeTypeForName(type);
            if (mime.isValid() && !mime.preferredSuffix().isEmpty())
                name += QLatin1Char('.') + mime.preferredSuffix();
        }
        urls << QUrl::fromLocalFile(folder + QLatin1Char('/') + name);
    }
    return urls;
}

void receive(const platform::FilePromiseReceivers &list, std::function<void(QList<QUrl>)> then, std::chrono::milliseconds limit)
{
    const QString folder = receivedFolder();
    // Milliseconds are scaled to the nanoseconds that tidy compares with.
    tidy(folder, QDateTime::currentMSecsSinceEpoch() * 1000000, platform::filedates::added);
    // A folder of its own for each drop keeps files of the same name from two drops apart.
    const QString destination = folder + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    if (!QDir().mkpath(destination)) {
        qCWarning(lcDrop) << "folder for received files could not be made:" << destination;
        // Here then runs before receive returns, unlike the other paths, which go through the
        // event loop.
        then({});
        return;
    }
    auto receipt = std::make_shared<Receipt>();
    receipt->then = std::move(then);
    // The whole count is made before any receiver is asked, so an early answer cannot bring it to
    // zero too soon. Receivers naming two types and none add up to 3.
    for (const auto &receiver : list)
        receipt->remaining += std::max<qsizetype>(1, receiver->fileTypes().size());

    QObject *mainThread = QCoreApplication::instance();
    if (receipt->remaining == 0) { // nothing promised: nothing to wait for
        QTimer::singleShot(0, mainThread, [receipt] { receipt->finish(); });
        return;
    }
    for (const auto &receiver : list) {
        // The answer is queued to the main thread, so received and remaining need no lock whatever
        // thread calls back.
        receiver->receivePromisedFiles(destination, [receipt, mainThread](std::optional<QUrl> file) {
            // The state is only touched on the main thread.
            QMetaObject::invokeMethod(mainThread, [receipt, file] {
                // An answer without a file adds nothing but still counts, so a failed promise does
                // not hold up the rest.
                if (file)
                    receipt->received << *file;
                if (--receipt->remaining <= 0)
                    receipt->finish();
            }, Qt::QueuedConnection);
        });
    }
    // The timer is not cancelled when all answers come in time; its call to finish then does
    // nothing. Files that answer after the limit are not handed on.
    QTimer::singleShot(limit, mainThread, [receipt] { receipt->finish(); });
}

} // namespace Promised
