#pragma once

#include <QJsonObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

// Small media files made at test time with the system's ffmpeg, and what ffprobe says of outputs.
namespace fixtures {

// Runs ffmpeg quietly with `arguments`; true when it exited with 0.
bool ffmpeg(const QStringList &arguments);

struct Probe {
    QString format;       // ffprobe's format name ("mov,mp4,m4a,3gp,3g2,mj2")
    double duration = 0;
    QString videoCodec;   // empty: no video
    QSize size;
    int rotation = 0;     // clockwise degrees from the display matrix
    int frames = 0;       // counted
    QString audioCodec;   // empty: no sound
    int channels = 0;
    int sampleRate = 0;
    QString sampleFormat;
    qint64 audioBitRate = 0;
    QJsonObject tags;     // the container's
};
// What ffprobe reads in the file; none when it reads nothing.
std::optional<Probe> probe(const QString &path, bool countFrames = false);

// A folder of fixtures, each made on first use.
class Files final {
public:
    // A name given below, in the folder.
    QString get(const QString &name);
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir &dir() { return m_dir; }

private:
    QTemporaryDir m_dir;
};

// The entries of `folder` whose names begin with `prefix`.
QStringList entries(const QString &folder, const QString &prefix = {});

} // namespace fixtures
