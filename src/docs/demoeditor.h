#pragma once

#include "docs/filmmedia.h"

#include <QImage>
#include <QString>

#include <functional>
#include <memory>

// `--edit-demo <take> <output> [--portrait] [--launch]`: a take made into a film. The recording is played
// through a virtual camera that shows the whole screen, follows the pointer or frames the Settings window,
// as the take's camera cues say, and glides between those framings; almost black frames are replaced by
// the last good one; the launch cut keeps only a few moments with dissolves between them; the end card
// fades in at the end. Frames are drawn at 60 a second into an RGBA canvas and encoded as H.264.
namespace DemoEditor {

struct Media {
    // The recording's pictures; null when it cannot be read.
    std::function<std::unique_ptr<Recording>(const QString &movie)> open = openRecording;
    std::function<std::unique_ptr<Film>()> encoder = frameEncoderFilm;
    std::function<QImage(bool dark)> endCard;
    // Writes text to standard output as it is (no line feed added).
    std::function<void(const QString &)> out;
};

// The film's frames a second.
inline constexpr int rate = 60;
// Whether the picture is almost black: the sum of its average red, green and blue is below 36 of 765.
bool isBlack(const QImage &image);

// The process's exit status: 0 when the film was written, 1 when nothing or a broken film was. `folder` is a
// take folder, or the recording run's folder when it holds one take; one that holds several is refused with
// their names.
int edit(const QString &folder, const QString &output, bool portrait, bool launch, const Media &media);

} // namespace DemoEditor
