#pragma once

#include <QtGlobal>

#include <memory>

namespace platform {

// The desktop's default sound output, fed float samples (channels interleaved) that it plays as they come.
// Made, used and destroyed on one thread, which runs an event loop. The output itself, on Qt Multimedia, is a
// library of its own (soundoutputlibrary.cpp) loaded with the first output, so that a process maps Qt
// Multimedia (and the sound server's client, Qt Network) only once it plays sound.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // Starts taking samples, anew after reset(); false when the output cannot play.
    virtual bool start() = 0;
    // Drops what waits to be played and stops.
    virtual void reset() = 0;
    // How many frames (one sample of every channel) the output takes now without waiting.
    virtual qint64 framesFree() const = 0;
    virtual void write(const float *samples, qint64 frames) = 0;
    // The seconds played since start(): those written, less those still waiting in the output.
    virtual double playedSeconds() const = 0;

    // The default output for float frames of `channels` at `sampleRate`; none when there is no output (said
    // nothing of: a desktop without sound), when it takes no such frames, or without the library (one warning
    // line each).
    static std::unique_ptr<SoundOutput> open(int sampleRate, int channels);
};

// Why the library made no output.
enum class SoundRefusal { none, noDevice, format };

// The library's one entry: an output of its own for the calling thread, or none and why.
using OpenSoundOutput = SoundOutput *(*)(int sampleRate, int channels, SoundRefusal *refusal);
inline constexpr char openSoundOutputSymbol[] = "ondrelOpenSoundOutput";

} // namespace platform
