// The sound output on Qt Multimedia, in a library of its own that SoundOutput::open loads with the first output
// (platform/soundoutput.h): Qt Multimedia and what it pulls in (the sound server's client, Qt Network) are
// mapped only by a process that plays sound.
#include "platform/soundoutput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>

#include <algorithm>

namespace platform {

namespace {

class SinkOutput final : public SoundOutput {
public:
    SinkOutput(const QAudioDevice &device, const QAudioFormat &format)
        : m_sink(device, format), m_frameBytes(format.bytesPerFrame()), m_sampleRate(format.sampleRate())
    {
    }

    bool start() override
    {
        m_device = m_sink.start();
        return m_device != nullptr;
    }

    void reset() override
    {
        m_sink.reset();
        m_device = nullptr;
    }

    qint64 framesFree() const override { return m_sink.bytesFree() / m_frameBytes; }

    void write(const float *samples, qint64 frames) override
    {
        if (m_device && frames > 0)
            m_device->write(reinterpret_cast<const char *>(samples), frames * m_frameBytes);
    }

    double playedSeconds() const override
    {
        const double written = double(m_sink.processedUSecs()) / 1e6;
        const double waiting = double(m_sink.bufferSize() - m_sink.bytesFree()) / double(m_frameBytes * m_sampleRate);
        return std::max(0.0, written - waiting);
    }

private:
    QAudioSink m_sink;
    QIODevice *m_device = nullptr;
    qint64 m_frameBytes;
    int m_sampleRate;
};

} // namespace

} // namespace platform

extern "C" Q_DECL_EXPORT platform::SoundOutput *ondrelOpenSoundOutput(int sampleRate, int channels,
                                                                      platform::SoundRefusal *refusal)
{
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        *refusal = platform::SoundRefusal::noDevice;
        return nullptr;
    }
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(channels);
    format.setSampleFormat(QAudioFormat::Float);
    if (!device.isFormatSupported(format)) {
        *refusal = platform::SoundRefusal::format;
        return nullptr;
    }
    *refusal = platform::SoundRefusal::none;
    return new platform::SinkOutput(device, format);
}
