#pragma once

#include <QList>
#include <QSize>
#include <QString>

// What a media file holds, read from its headers (and the first packets where the container needs them).
namespace MediaProbe {

struct Video {
    int index = -1;
    QString codec;      // the decoder's short name ("h264")
    QSize naturalSize;  // pixels as stored, before rotation
    int rotation = 0;   // clockwise degrees the picture is turned when shown: 0, 90, 180, 270
    double frameRate = 0; // frames per second; 0 when the file does not say
    // The picture as shown: the natural size with width and height swapped for a quarter turn.
    QSize displaySize() const { return rotation % 180 ? naturalSize.transposed() : naturalSize; }
};

struct Audio {
    int index = -1;
    QString codec;
    int sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 0; // of uncompressed samples; 0 for compressed audio
    qint64 bitRate = 0;    // 0 when unknown
};

struct Info {
    QString container;  // the demuxer's name ("mov,mp4,m4a,3gp,3g2,mj2")
    double duration = 0; // seconds; 0 when unknown
    QList<Video> videos;
    QList<Audio> audios;
    bool hasVideo() const { return !videos.isEmpty(); }
    bool hasAudio() const { return !audios.isEmpty(); }
};

} // namespace MediaProbe
