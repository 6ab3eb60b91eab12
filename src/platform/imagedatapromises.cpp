/*
 * Offers the picture data in a drag as one promised file and writes that file when the drop is
 * received. receivers() settles the type through pictureType() and hands it, with a pointer to the
 * drag's data, to a single receiver. The bytes are read only in receivePromisedFiles(), where
 * write() fetches or encodes them, claims a file name and fills it.
 */
#include "platform/imagedatapromises.h"

#include "platform/fileclaims.h"
#include "platform/pendingoutput.h"
#include "platform/logging.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QMimeDatabase>
#include <QPointer>

namespace platform {

namespace {

constexpr const char *qtImage = "application/x-qt-image";

// The picture of one drag. Its data is read from the drag when the drop is received, which happens while
// the drop is being handled: the drag's data exists only until then.
class ImageDataPromise final : public FilePromiseReceiver {
public:
    ImageDataPromise(const QMimeData &data, QString type) : m_data(&data), m_type(std::move(type)) {}

    // A Qt picture is announced as PNG because write() encodes it so; write() also takes the
    // file's suffix from this first entry.
    QStringList fileTypes() const override { return {m_type == QLatin1String(qtImage) ? QStringLiteral("image/png") : m_type}; }

    // Calls `reader` exactly once, before returning: with the file's URL, or with nothing when
    // write() fails.
    void receivePromisedFiles(const QString &folder, std::function<void(std::optional<QUrl>)> reader) override
    {
        const std::optional<QString> written = write(folder);
        reader(written ? std::optional<QUrl>(QUrl::fromLocalFile(*written)) : std::nullopt);
    }

private:
    std::optional<QString> write(const QString &folder) const
    {
        if (!m_data) {
            qCWarning(lcPlatform) << "the dragged picture was gone before it could be received";
            return std::nullopt;
        }
        QByteArray bytes;
        if (m_type == QLatin1String(qtImage)) {
            const QImage picture = qvariant_cast<QImage>(m_data->imageData());
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            if (picture.isNull() || !picture.save(&buffer, "PNG"))
                bytes.clear();
        } else {
            bytes = m_data->data(m_type);
        }
        // Also catches a Qt picture that was null or failed to encode, and comes before the claim,
        // so no empty file is left behind.
        if (bytes.isEmpty()) {
            qCWarning(lcPlatform) << "the drag gave no picture data as" << m_type;
            return std::nullopt;
        }
        // For "image/png" the suffix is "png", giving "Promised 1.png"; a type the MIME database
        // doesn't know gives "Promised 1" without a dot.
        const QString suffix = QMimeDatabase().mimeTypeForName(fileTypes().first()).preferredSuffix();
        const QString path = QDir(folder).filePath(QStringLiteral("Promised 1") + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix));
        if (fileclaims::claim(path, false) != fileclaims::Claim::claimed)
            return std::nullopt;
        // Whole or not at all: a claim that is given up is only removed while it is still empty.
        if (!PendingOutput::writeAll(bytes, path)) {
            qCWarning(lcPlatform) << "the dragged picture could not be written:" << path;
            fileclaims::release(path);
            return std::nullopt;
        }
        return path;
    }

    // Becomes null by itself when the drag's data is destroyed, which write() checks first.
    QPointer<const QMimeData> m_data;
    QString m_type;
};

} // namespace

std::optional<QString> ImageDataPromises::pictureType(const QStringList &formats)
{
    if (formats.contains(QStringLiteral("image/png")))
        return QStringLiteral("image/png");
    // The drag's own order decides: "text/html", "image/webp", "image/jpeg" gives "image/webp".
    for (const QString &format : formats)
        if (format.startsWith(QLatin1String("image/")))
            return format;
    if (formats.contains(QLatin1String(qtImage)))
        return QString::fromLatin1(qtImage);
    return std::nullopt;
}

std::optional<FilePromiseReceivers> ImageDataPromises::receivers(const QMimeData &data) const
{
    if (data.hasUrls())
        return std::nullopt;
    const std::optional<QString> type = pictureType(data.formats());
    if (!type)
        return std::nullopt;
    return FilePromiseReceivers{std::make_shared<ImageDataPromise>(data, *type)};
}

} // namespace platform
