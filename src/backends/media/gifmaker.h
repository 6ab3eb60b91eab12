#pragma once

#include "backends/media/job.h"

#include <QList>
#include <QString>

// An animated GIF of a short movie: 12 frames per second, at most 600 × 600, upright, looping for ever; its
// frames share one palette (backends/gif).
namespace GifMaker {

inline constexpr double framesPerSecond = 12;
inline constexpr double longest = 15.5;  // seconds; longer movies are refused
inline constexpr int bound = 600;        // pixels, each side

// The times at which frames are taken, i ÷ 12 s for a movie of `seconds`; empty when it is too long or has
// no length.
QList<double> samples(double seconds);
// Where frame i starts, in hundredths of a second (the GIF's unit): rounded from i ÷ 12 s so that the
// delays of 8 and 9 hundredths add up to the movie's own time.
int64_t hundredths(int frame);

enum class Result { done, failed, stopped };
Result make(const QString &source, const QString &output, Job &job);

} // namespace GifMaker
