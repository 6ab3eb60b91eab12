#pragma once

#include <QImageIOPlugin>

// The pictures the ring reads most, the icon theme's PNG and XPM files, read by Qt's own readers without the
// image plugins. Qt finds a reader for a file by its name's suffix among the plugins, and when none claims
// the suffix it loads every plugin there is (TIFF, WebP, MNG … with their codecs) to ask each in turn: this
// one claims "png" and "xpm" and hands the file to Qt's built-in reader. The ring's executable imports it
// (Q_IMPORT_PLUGIN(BuiltInReaders)); reading, never writing.
class BuiltInReaders final : public QImageIOPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "builtinreaders.json")

public:
    Capabilities capabilities(QIODevice *device, const QByteArray &format) const override;
    QImageIOHandler *create(QIODevice *device, const QByteArray &format = QByteArray()) const override;
};
