#pragma once

#include "backends/media/av.h"
#include "backends/media/films.h"

#include <QString>

#include <vector>

// A movie's or a sound file's first sound track, decoded on the calling thread into interleaved 32-bit float
// samples at a chosen rate and channel count, from any time on. For a player that plays the sound alongside
// its pictures; one reader serves one thread at a time.
class SoundReader final : public Films::Sound {
public:
    SoundReader(const QString &path, int sampleRate, int channels);
    ~SoundReader() override;
    SoundReader(const SoundReader &) = delete;
    SoundReader &operator=(const SoundReader &) = delete;

    // False when the file has no sound track that can be decoded.
    bool isValid() const override { return m_codec != nullptr && m_resample != nullptr; }
    int sampleRate() const { return m_rate; }
    int channels() const { return m_channels; }

    // The next samples are those from `seconds` on (the sound's start for earlier times). False when the
    // file cannot seek there.
    bool seek(double seconds) override;
    // Reads up to `frames` frames (one sample per channel each); the count read, 0 at the end.
    qint64 read(float *samples, qint64 frames) override;

private:
    bool decodeMore();

    av::Input m_input;
    av::Codec m_codec;
    av::Resample m_resample;
    av::Packet m_packet;
    av::Frame m_frame;
    AVStream *m_stream = nullptr;
    int m_rate = 0;
    int m_channels = 0;
    double m_start = 0;
    std::vector<float> m_buffer; // converted, not read yet
    size_t m_offset = 0;         // frames of m_buffer already read
    double m_skipUntil = -1;     // after a seek: samples before this time are dropped
    bool m_flushed = false;
    bool m_ended = false;
};
