#include "ring/builtinreaders.h"

#include <QImageReader>

namespace {

// Set while a handler's own reader runs on this thread: that reader must find Qt's built-in one, not this
// plugin again.
thread_local bool reading = false;

bool claimed(const QByteArray &format)
{
    return format == "png" || format == "xpm";
}

class BuiltInHandler final : public QImageIOHandler {
public:
    BuiltInHandler(QIODevice *device, const QByteArray &format)
    {
        setDevice(device);
        setFormat(format);
    }

    bool canRead() const override { return device() && claimed(format()); }

    bool read(QImage *image) override
    {
        QImageReader reader(device(), format());
        // Only the named format's reader: no guessing, which would load every plugin.
        reader.setAutoDetectImageFormat(false);
        reading = true;
        const bool read = reader.read(image);
        reading = false;
        return read;
    }
};

} // namespace

QImageIOPlugin::Capabilities BuiltInReaders::capabilities(QIODevice *, const QByteArray &format) const
{
    return !reading && claimed(format) ? CanRead : Capabilities();
}

QImageIOHandler *BuiltInReaders::create(QIODevice *device, const QByteArray &format) const
{
    return new BuiltInHandler(device, format);
}

// Compiled here, with the static plugin definition this file is built with.
#include "moc_builtinreaders.cpp"
