#pragma once

#include <QList>
#include <QString>

struct AVFormatContext;

// Where a movie's first video track can be entered without decoding what comes before: the times of its key
// frames, as the container's index lists them (MP4 and MOV list them all in their headers). A player seeks to
// one of them to show a picture at once and decodes on from there to the exact frame.
namespace KeyFrames {

// Seconds from the track's first frame, ascending; empty when the container keeps no index or the file has
// no video track.
QList<double> times(const QString &path);
// The same of the track `index` of a file already open (a reader's own, which seeks before it decodes: one
// packet is read).
QList<double> times(AVFormatContext *input, int index);

} // namespace KeyFrames
