#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <vector>

// Reading and writing sound as interleaved 32-bit float samples: through libsndfile for the formats it
// reads and writes (WAV, AIFF, FLAC, CAF and more), through the FFmpeg libraries for the rest (MP3, M4A,
// AAC, the sound of movies).
namespace AudioFiles {

class Source {
public:
    virtual ~Source() = default;
    virtual int channels() const = 0;
    virtual int sampleRate() const = 0;
    // Frames in the file; an estimate for compressed files, 0 when unknown.
    virtual qint64 length() const = 0;
    // Bits of the stored integer or float samples; none for compressed sound.
    virtual std::optional<int> bitDepth() const = 0;
    // libsndfile's format code (container and encoding) when libsndfile reads the file.
    virtual std::optional<int> sndfileFormat() const = 0;
    // The codec's name and bit rate (0 when unknown) when the FFmpeg libraries read the file.
    virtual QString codec() const = 0;
    virtual qint64 bitRate() const = 0;
    // Reads up to `frames` frames into `samples`; the count read, 0 at the end, -1 on a read error.
    virtual qint64 read(float *samples, qint64 frames) = 0;
    // Back to the first frame.
    virtual bool rewind() = 0;
    // Reads integer samples at full 32-bit scale where the reader has them without a float step
    // (libsndfile's formats); -1 otherwise or on a read error.
    virtual qint64 readIntegers(int *, qint64) { return -1; }
};

// The file opened for reading; none when neither library reads it.
std::unique_ptr<Source> open(const QString &path);

class Sink {
public:
    virtual ~Sink() = default;
    // Writes `frames` frames; false when they could not all be written (a full disk among others).
    virtual bool write(const float *samples, qint64 frames) = 0;
    // Completes the file; false when it could not be completed.
    virtual bool finish() = 0;
    // Writes integer samples at full 32-bit scale; false where the writer takes only floats.
    virtual bool writeIntegers(const int *, qint64) { return false; }
};

// A libsndfile file of `format` (SF_FORMAT_…), float samples clipped rather than wrapped.
std::unique_ptr<Sink> createSndfile(const QString &path, int format, int sampleRate, int channels);
// A file written through an FFmpeg encoder (by name: "aac", "alac", "flac"…) into the container that the
// path's extension names ("m4a" gives an MPEG-4 audio file).
std::unique_ptr<Sink> createEncoded(const QString &path, const char *codec, qint64 bitRate, int sampleRate,
                                    int channels);

} // namespace AudioFiles
