/*
 * Tests sound conversion at two levels: the format, gain and mixing arithmetic of AudioConvert,
 * which writes nothing, and whole runs of Media::audio, whose results are read back with ffprobe
 * or libsndfile. The uncompressed and FLAC sources are written once, before the first test, into a
 * temporary folder that the tests then address by file name; compressed sources and a movie come
 * from the shared fixtures or straight from ffmpeg. Outputs land in that same folder, so a new
 * test needs an output name no other test uses. Normalising aims at a peak of 0.891 of full scale
 * throughout.
 */
#include "backends/media/ffmpegengine.h"
#include "platform/registry.h"
#include "backends/media/audioconvert.h"
#include "convert/media.h"
#include "mediafixtures.h"
#include "testrunner.h"

#include <QTest>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Writes `frames` interleaved frames of a sound file with libsndfile.
bool writeSound(const QString &path, int format, int rate, int channels, const std::vector<float> &samples)
{
    // libsndfile needs the rate, channel count and format filled in before it opens a file for
    // writing; the rest stays zero.
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!file)
        return false;
    // A frame holds one sample for each channel, so 88200 stereo samples are 44100 frames. An
    // empty vector gives 0 frames, and writing 0 of 0 counts as success, which is how empty.wav
    // comes to be a valid file without sound.
    const sf_count_t frames = sf_count_t(samples.size()) / channels;
    const bool written = sf_writef_float(file, samples.data(), frames) == frames;
    // The close stands first in the condition so that it runs even after a short write; it also
    // completes the header, so its own failure makes the file unusable.
    return sf_close(file) == 0 && written;
}

// A whole sound file in memory. Samples are interleaved: channel c of frame i is at i *
// info.channels + c.
struct Sound {
    SF_INFO info{};
    std::vector<float> samples;
};

// Reads the file as floats, where libsndfile scales integer samples to the range −1 to 1, so peaks
// compare alike whatever the bit depth. None when the file can't be opened.
std::optional<Sound> readSound(const QString &path)
{
    Sound sound;
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &sound.info);
    if (!file)
        return std::nullopt;
    sound.samples.resize(size_t(sound.info.frames * sound.info.channels));
    sf_readf_float(file, sound.samples.data(), sound.info.frames);
    sf_close(file);
    return sound;
}

// A stereo tone: left at `left`'s peak, right at half of it.
std::vector<float> tone(int frames, float left)
{
    std::vector<float> samples;
    // The phase moves 0.05 radians a frame, about 351 Hz at 44100 Hz. These steps need not land on
    // the crest of the sine, so the peak is set by hand after the loop: index 2 is the left sample
    // of frame 1, which means `frames` must be at least 2.
    for (int i = 0; i < frames; ++i) {
        const float value = std::sin(float(i) * 0.05f);
        samples.push_back(left * value);
        samples.push_back(left * 0.5f * value);
    }
    // The exact peak, once.
    samples[2] = left;
    return samples;
}

} // namespace

// Lets AudioOut be a column of the data tables below; the macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(Media::AudioOut)

class AudioTest final : public QObject {
    Q_OBJECT
    // The contract is tested on the engine the children install.
    platform::ScopedService<Media::Engine> m_engine{std::make_unique<FFmpegEngine>()};

    // Holds the sources and the outputs of all tests for the whole run, and is removed with the
    // test object.
    QTemporaryDir m_dir;
    fixtures::Files m_files;

    QString path(const QString &name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    // Qt Test calls this once before the first test, and runs none of the tests if a check in here
    // fails.
    void initTestCase()
    {
        // One second of sound with a left peak of exactly 0.5. The expected gain (0.891 / 0.5) and
        // the duration check in conversions() both depend on these two numbers.
        const auto stereo = tone(44100, 0.5f);
        QVERIFY(writeSound(path("16.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, stereo));
        QVERIFY(writeSound(path("24.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_24, 44100, 2, stereo));
        QVERIFY(writeSound(path("float.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, 2, stereo));
        QVERIFY(writeSound(path("8.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 44100, 2, stereo));
        // A tenth of a second is enough: this file serves only to be refused for its sample rate.
        QVERIFY(writeSound(path("96k.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 96000, 2, tone(9600, 0.5f)));
        std::vector<float> mono(44100);
        for (size_t i = 0; i < mono.size(); ++i)
            mono[i] = 0.25f * std::sin(float(i) * 0.05f);
        QVERIFY(writeSound(path("mono.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1, mono));
        // 1000 stereo frames of zeros, as opposed to empty.wav below, which has no frames at all.
        // Both lack a peak to normalise, but for different reasons.
        QVERIFY(writeSound(path("silent.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, std::vector<float>(2000)));
        QVERIFY(writeSound(path("empty.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, {}));
        QVERIFY(writeSound(path("24.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 44100, 2, stereo));
    }

    // The output format chosen for each target, without writing anything.
    void settingsTable_data()
    {
        using Audio = Media::AudioOut;
        // The first columns describe a source, the ones from `refused` on the expected answer.
        // Cells must follow the column order and types exactly.
        QTest::addColumn<Audio>("target");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("depth"); // 0: compressed
        QTest::addColumn<int>("sndfileFormat"); // 0: read by FFmpeg
        // Whether the source's own format can be written again; normalising and mixing to mono
        // fall back to AAC when it is false.
        QTest::addColumn<bool>("keeps");
        QTest::addColumn<bool>("refused");
        // An accepted row sets either this or `codec`, which tells whether libsndfile or the
        // encoder writes the output.
        QTest::addColumn<int>("format");    // SF_FORMAT_… for libsndfile, 0 for the encoder
        QTest::addColumn<QString>("codec"); // the encoder's
        QTest::addColumn<int>("bitRate");
        QTest::addColumn<int>("outChannels");
        const int wav16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        QTest::newRow("16-bit WAV to FLAC") << Audio::lossless("flac") << 2 << 44100 << 16 << wav16 << true << false
                                            << (SF_FORMAT_FLAC | SF_FORMAT_PCM_16) << "" << 0 << 2;
        QTest::newRow("24-bit WAV to AIFF") << Audio::lossless("aiff") << 2 << 44100 << 24 << 0 << true << false
                                            << (SF_FORMAT_AIFF | SF_ENDIAN_BIG | SF_FORMAT_PCM_24) << "" << 0 << 2;
        // Lossless output stays between 16 and 24 bits in these rows: 32 comes down to 24, 8 goes
        // up to 16, and a compressed source without a depth gets 16.
        QTest::newRow("float WAV to WAV: 24-bit") << Audio::lossless("wav") << 2 << 48000 << 32 << 0 << true << false
                                                  << (SF_FORMAT_WAV | SF_FORMAT_PCM_24) << "" << 0 << 2;
        QTest::newRow("8-bit WAV to WAV: 16-bit") << Audio::lossless("wav") << 2 << 48000 << 8 << 0 << true << false
                                                  << wav16 << "" << 0 << 2;
        QTest::newRow("compressed to WAV: 16-bit") << Audio::lossless("wav") << 2 << 48000 << 0 << 0 << false << false
                                                   << wav16 << "" << 0 << 2;
        QTest::newRow("32-bit to FLAC: 24") << Audio::lossless("flac") << 1 << 48000 << 32 << 0 << true << false
                                            << (SF_FORMAT_FLAC | SF_FORMAT_PCM_24) << "" << 0 << 1;
        // The bit rate depends on the channels but does not double with them: 64000 for one, 96000
        // for two.
        QTest::newRow("mono made smaller") << Audio::smaller() << 1 << 44100 << 16 << wav16 << true << false << 0
                                           << "aac" << 64000 << 1;
        QTest::newRow("stereo made smaller") << Audio::smaller() << 2 << 48000 << 0 << 0 << false << false << 0
                                             << "aac" << 96000 << 2;
        // Once a row is refused the cells after `refused` are not compared, so their values are
        // mere fillers.
        QTest::newRow("96 kHz made smaller: refused") << Audio::smaller() << 2 << 96000 << 16 << wav16 << true << true
                                                      << 0 << "" << 0 << 0;
        QTest::newRow("normalised WAV keeps its format") << Audio::normalized() << 2 << 44100 << 16 << wav16 << true
                                                         << false << wav16 << "" << 0 << 2;
        QTest::newRow("normalised MP3 becomes AAC") << Audio::normalized() << 2 << 44100 << 0 << 0 << false << false
                                                    << 0 << "aac" << 256000 << 2;
        QTest::newRow("mono of a WAV: one channel") << Audio::mono() << 2 << 44100 << 16 << wav16 << true << false
                                                    << wav16 << "" << 0 << 1;
        // One channel still gets 256000, the same as the stereo copy of the normalised MP3 above;
        // only the smaller target lowers the rate for mono.
        QTest::newRow("mono of an MP3: AAC") << Audio::mono() << 2 << 44100 << 0 << 0 << false << false << 0 << "aac"
                                             << 256000 << 1;
    }
    void settingsTable()
    {
        QFETCH(Media::AudioOut, target);
        QFETCH(int, channels);
        QFETCH(int, rate);
        QFETCH(int, depth);
        QFETCH(int, sndfileFormat);
        QFETCH(bool, keeps);
        QFETCH(bool, refused);
        QFETCH(int, format);
        QFETCH(QString, codec);
        QFETCH(int, bitRate);
        QFETCH(int, outChannels);
        // A 0 in the table leaves the field unset, so that the code under test sees a missing
        // depth or format rather than a depth of zero.
        AudioConvert::SourceFormat source;
        source.channels = channels;
        source.sampleRate = rate;
        if (depth)
            source.bitDepth = depth;
        if (sndfileFormat)
            source.sndfileFormat = sndfileFormat;
        source.keepsFormat = keeps;
        const auto out = AudioConvert::outputFormat(target, source);
        // Settles refusal first; the return after it keeps the comparisons below from reading an
        // answer that isn't there.
        QCOMPARE(!out, refused);
        if (!out)
            return;
        QCOMPARE(out->sndfileFormat, format);
        QCOMPARE(out->codec, codec);
        QCOMPARE(out->bitRate, bitRate);
        QCOMPARE(out->channels, outChannels);
        // Compared with the source's rate: no accepted target resamples.
        QCOMPARE(out->sampleRate, rate);
    }

    void gainAndMix()
    {
        // The gain brings the measured peak to 0.891, which is −1 dBFS: 0.891 / 0.5 = 1.782.
        // Silence has no gain, as it would mean dividing by zero.
        QCOMPARE(*AudioConvert::gain(0.5f), 0.891f / 0.5f);
        QVERIFY(qAbs(*AudioConvert::gain(0.5f) - 1.782f) < 1e-6);
        QVERIFY(!AudioConvert::gain(0));
        // Three stereo frames, mixed in place, so the results end up packed in the first three
        // elements: (1 + 0) / 2 = 0.5, (0.5 − 0.5) / 2 = 0 and (−1 + 0.25) / 2 = −0.375.
        float samples[] = {1.0f, 0.0f, 0.5f, -0.5f, -1.0f, 0.25f};
        AudioConvert::mixDown(samples, 3, 2);
        QCOMPARE(samples[0], 0.5f);
        QCOMPARE(samples[1], 0.0f);
        QCOMPARE(samples[2], -0.375f);
    }

    void conversions_data()
    {
        // A leading '@' names a shared fixture that is made on demand; other names are files
        // written by initTestCase().
        QTest::addColumn<QString>("source");
        QTest::addColumn<Media::AudioOut>("target");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("codec");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("rate");
        QTest::newRow("WAV to FLAC") << "16.wav" << Media::AudioOut::lossless("flac") << "a.flac" << "flac" << 2 << 44100;
        QTest::newRow("WAV to AIFF, 24-bit") << "24.wav" << Media::AudioOut::lossless("aiff") << "b.aiff"
                                             << "pcm_s24be" << 2 << 44100;
        QTest::newRow("float WAV to WAV") << "float.wav" << Media::AudioOut::lossless("wav") << "c.wav" << "pcm_s24le"
                                          << 2 << 44100;
        QTest::newRow("8-bit WAV to WAV") << "8.wav" << Media::AudioOut::lossless("wav") << "d.wav" << "pcm_s16le" << 2
                                          << 44100;
        QTest::newRow("MP3 to WAV") << "@tone.mp3" << Media::AudioOut::lossless("wav") << "e.wav" << "pcm_s16le" << 2
                                    << 48000;
        QTest::newRow("M4A to FLAC") << "@tone.m4a" << Media::AudioOut::lossless("flac") << "f.flac" << "flac" << 2
                                     << 48000;
        QTest::newRow("smaller") << "16.wav" << Media::AudioOut::smaller() << "g.m4a" << "aac" << 2 << 44100;
        QTest::newRow("mono of a FLAC keeps FLAC") << "24.flac" << Media::AudioOut::mono() << "h.flac" << "flac" << 1
                                                   << 44100;
        QTest::newRow("normalised MP3") << "@tone.mp3" << Media::AudioOut::normalized() << "i.m4a" << "aac" << 2
                                        << 48000;
        QTest::newRow("sound of a movie") << "@clip.mp4" << Media::AudioOut::lossless("wav") << "j.wav" << "pcm_s16le"
                                          << 2 << 48000;
    }
    void conversions()
    {
        QFETCH(QString, source);
        QFETCH(Media::AudioOut, target);
        QFETCH(QString, output);
        QFETCH(QString, codec);
        QFETCH(int, channels);
        QFETCH(int, rate);
        // mid(1) drops the '@' before the fixture is asked for.
        const QString input = source.startsWith('@') ? m_files.get(source.mid(1)) : path(source);
        QVERIFY(Media::audio(input, path(output), target, {}));
        const auto probe = fixtures::probe(path(output));
        QVERIFY(probe);
        QCOMPARE(probe->audioCodec, codec);
        QCOMPARE(probe->channels, channels);
        QCOMPARE(probe->sampleRate, rate);
        // The files from initTestCase() used here last one second; the margin allows for a codec
        // that changes the length slightly.
        QVERIFY(probe->duration > 0.9);
        // Unfinished output would show as the output's name followed by ".sb-"; none may remain
        // after success.
        QVERIFY(fixtures::entries(m_dir.path(), output + ".sb-").isEmpty());
    }

    void smallerRates()
    {
        QVERIFY(Media::audio(path("mono.wav"), path("mono-small.m4a"), Media::AudioOut::smaller(), {}));
        // An encoder only approaches the rate it is asked for, so anything between 48000 and 80000
        // passes.
        QVERIFY(qAbs(fixtures::probe(path("mono-small.m4a"))->audioBitRate - 64000) < 16000);
        QVERIFY(!Media::audio(path("96k.wav"), path("96k.m4a"), Media::AudioOut::smaller(), {}));
        // The prefix match also catches leftovers whose names merely begin with that of the
        // refused output.
        QVERIFY(fixtures::entries(m_dir.path(), "96k.m4a").isEmpty());
    }

    void normalisedAndMonoSamples()
    {
        QList<double> progress;
        QVERIFY(Media::audio(path("24.wav"), path("loud.wav"), Media::AudioOut::normalized(),
                             [&](double f) { progress << f; }));
        const auto loud = readSound(path("loud.wav"));
        QVERIFY(loud);
        // Normalising a 24-bit WAV keeps its container and its depth.
        QCOMPARE(loud->info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_24);
        float peak = 0;
        for (float sample : loud->samples)
            peak = std::max(peak, std::fabs(sample));
        // The source peaks at 0.5 and the gain is 1.782, so the loudest sample must come out at
        // 0.891.
        QVERIFY2(qAbs(peak - 0.891f) < 1e-4, qPrintable(QString::number(peak)));
        QVERIFY(!progress.isEmpty());
        // The first report has to come early in the work, not just at its end.
        QVERIFY(progress.first() <= 0.4);

        QVERIFY(Media::audio(path("24.wav"), path("24 (mono).wav"), Media::AudioOut::mono(), {}));
        // The source is read back from disk, not taken from tone(), so that both sides have been
        // through 24-bit rounding. In frame 1, for example, left is 0.5 and right about 0.0125, so
        // mono is about 0.2562.
        const auto source = readSound(path("24.wav"));
        const auto mono = readSound(path("24 (mono).wav"));
        QVERIFY(mono);
        QCOMPARE(mono->info.channels, 1);
        QCOMPARE(mono->info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_24);
        for (size_t i = 0; i < 1000; ++i)
            QVERIFY(qAbs(mono->samples[i] - (source->samples[2 * i] + source->samples[2 * i + 1]) / 2) < 1e-6);
    }

    // A lossy copy is measured as it decodes: the encoder's own overshoot is taken off the gain, so the copy
    // peaks at the target (−1 dBFS) instead of above it.
    void normalisedLossyCopiesPeakAtTheTarget_data()
    {
        QTest::addColumn<QString>("source");
        // Arguments for ffmpeg that generate the source; an empty list takes a shared fixture of
        // that name instead.
        QTest::addColumn<QStringList>("make");
        QTest::newRow("MP3 to M4A") << "tone.mp3" << QStringList();
        QTest::newRow("24 kHz MP3 to M4A") << "24k.mp3"
                                           << QStringList{"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=24000:duration=2",
                                                          "-c:a", "libmp3lame"};
        QTest::newRow("Opus to M4A") << "tone.opus"
                                     << QStringList{"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=2",
                                                    "-ac", "2", "-c:a", "libopus"};
    }
    void normalisedLossyCopiesPeakAtTheTarget()
    {
        QFETCH(QString, source);
        QFETCH(QStringList, make);
        QString input = path(source);
        if (make.isEmpty())
            input = m_files.get(source);
        else
            QVERIFY(fixtures::ffmpeg(make + QStringList{input}));
        const QString output = path(source + " (normalized).m4a");
        QList<double> progress;
        QVERIFY(Media::audio(input, output, Media::AudioOut::normalized(), [&](double f) { progress << f; }));
        // Reports may repeat a value but must not go back, even if the copy takes more than one
        // pass.
        QVERIFY(std::is_sorted(progress.begin(), progress.end()));
        const QString decoded = path(source + ".decoded.wav");
        // Decoding to 32-bit float keeps peaks above full scale, which integer samples would clip
        // and so hide.
        QVERIFY(fixtures::ffmpeg({"-i", output, "-c:a", "pcm_f32le", decoded}));
        const auto sound = readSound(decoded);
        QVERIFY(sound && !sound->samples.empty());
        float peak = 0;
        for (float sample : sound->samples)
            peak = std::max(peak, std::fabs(sample));
        // The upper bound allows the converter's own slack above 0.891. The lower one, about
        // 0.802, catches a copy that was turned down too far.
        QVERIFY2(peak <= 0.891f * AudioConvert::peakSlack && peak > 0.891f * 0.9f, qPrintable(QString::number(peak)));
    }

    void nothingToNormalise_data()
    {
        QTest::addColumn<QString>("source");
        QTest::newRow("silence") << "silent.wav";
        QTest::newRow("empty") << "empty.wav";
    }
    void nothingToNormalise()
    {
        QFETCH(QString, source);
        // Both rows can use the name n.wav because neither may leave a file behind.
        QVERIFY(!Media::audio(path(source), path("n.wav"), Media::AudioOut::normalized(), {}));
        QVERIFY(fixtures::entries(m_dir.path(), "n.wav").isEmpty());
    }

    void emptySoundGivesEmptyFile()
    {
        // Missing sound is an error only where a peak is needed; a plain conversion of it succeeds
        // and writes a file with 0 frames.
        QVERIFY(Media::audio(path("empty.wav"), path("still-empty.wav"), Media::AudioOut::lossless("wav"), {}));
        const auto sound = readSound(path("still-empty.wav"));
        QVERIFY(sound);
        QCOMPARE(sound->info.frames, 0);
    }
};

ONDREL_TEST(AudioTest)
#include "tst_audio.moc"
