#pragma once

#include "platform/filepromises.h"

#include <QFile>
#include <QThread>

namespace platform {

// Promised files that a worker thread writes into the folder, in the order of `names`; an empty name stands
// for a file the source app failed to give. With `deliver` off the promise never answers.
class FakeFilePromise final : public FilePromiseReceiver {
public:
    FakeFilePromise(QStringList types, QStringList names, bool deliver = true)
        : m_types(std::move(types)), m_names(std::move(names)), m_deliver(deliver)
    {
    }
    QStringList fileTypes() const override { return m_types; }
    void receivePromisedFiles(const QString &folder, std::function<void(std::optional<QUrl>)> reader) override
    {
        if (!m_deliver)
            return;
        QThread *worker = QThread::create([folder, reader, names = m_names] {
            for (const QString &name : names) {
                if (name.isEmpty()) {
                    reader(std::nullopt);
                    continue;
                }
                QFile file(folder + QLatin1Char('/') + name);
                if (!file.open(QIODevice::WriteOnly)) {
                    reader(std::nullopt);
                    continue;
                }
                reader(QUrl::fromLocalFile(file.fileName()));
            }
        });
        QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
        worker->start();
    }

private:
    QStringList m_types;
    QStringList m_names;
    bool m_deliver;
};

// Drag data carries whatever `read` finds in it; without `read`, no promises.
class FakeFilePromises final : public FilePromises {
public:
    std::function<std::optional<FilePromiseReceivers>(const QMimeData &)> read;

    std::optional<FilePromiseReceivers> receivers(const QMimeData &data) const override
    {
        return read ? read(data) : std::nullopt;
    }
};

} // namespace platform
