/*
 * Converts short films and sounds in this process with the FFmpeg engine and probes the results
 * for codecs, size, rotation, length and tags. The engine is registered for as long as the test
 * object lives, and the Media functions are called while it is in place. Sources come from one
 * shared set of fixtures, and outputs go to one temporary folder. A destination that holds data is
 * refused, so every successful run writes to a name of its own. Runs that fail, are refused or are
 * stopped must leave nothing behind, which nothingLeft checks.
 */
#include "backends/media/ffmpegengine.h"
#include "platform/registry.h"
#include "backends/media/ffmpegengine.h"
#include "convert/media.h"
#include "backends/media/videoreader.h"
#include "mediafixtures.h"
#include "testrunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <functional>

// One conversion into a destination, with a stop check.
using MediaRun = std::function<bool(const QString &destination, const Media::Stop &stop)>;
// Lets a function of this type be stored in a column of a test table and fetched from it.
Q_DECLARE_METATYPE(MediaRun)

// The in-process conversions on real files made with ffmpeg, checked with ffprobe.
class MediaTest final : public QObject {
    Q_OBJECT
    // The contract is tested on the engine the children install.
    platform::ScopedService<Media::Engine> m_engine{std::make_unique<FFmpegEngine>()};

    // Fixtures are asked for by file name, and get answers with the path.
    fixtures::Files m_files;
    // The folder and all outputs in it are removed together with the test object.
    QTemporaryDir m_out;

    QString out(const QString &name) const { return m_out.filePath(name); }

    // Nothing at the destination and nothing beside it named after it.
    static bool nothingLeft(const QString &destination)
    {
        // Looking at the destination alone would not do: working files stand beside it under its
        // name with ".sb-" added.
        const QFileInfo info(destination);
        return !info.exists() && fixtures::entries(info.absolutePath(), info.fileName()).isEmpty();
    }

    // The container holds its index before its data (streaming starts at once).
    static bool indexFirst(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        // In an MP4 or MOV file the "moov" box holds the index and "mdat" the frames. Without
        // "mdat" in the first 64 KiB, finding "moov" there is enough.
        const QByteArray head = file.read(64 * 1024);
        const qsizetype moov = head.indexOf("moov");
        const qsizetype mdat = head.indexOf("mdat");
        // The name of a box follows its four-byte length, so a real "moov" is never at position 0;
        // a missing one gives -1 and fails.
        return moov > 0 && (mdat < 0 || moov < mdat);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_out.isValid());
        // An empty path means the fixture could not be had. Failing here keeps the tests below
        // from running at all.
        QVERIFY(!m_files.get("clip.mp4").isEmpty());
    }

    void rewrap_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("videoCodec");
        QTest::addColumn<QString>("audioCodec");
        QTest::newRow("copied into MOV") << "clip.mp4" << "a.mov" << "h264" << "aac";
        QTest::newRow("rotation kept") << "rotated.mp4" << "b.mp4" << "h264" << "aac";
        // The only row that has to encode: H.264 and AAC are expected although the source holds
        // neither in a form MP4 takes.
        QTest::newRow("codecs MP4 cannot hold are encoded") << "foreign.mkv" << "c.mp4" << "h264" << "aac";
        // An empty codec name stands for a stream that is not there.
        QTest::newRow("sound alone") << "tone.m4a" << "d.mp4" << "" << "aac";
    }
    void rewrap()
    {
        QFETCH(QString, source);
        QFETCH(QString, target);
        QFETCH(QString, videoCodec);
        QFETCH(QString, audioCodec);
        const QString input = m_files.get(source);
        // The source is probed too, so size, rotation and length are compared with what went in
        // and not with fixed numbers.
        const auto before = fixtures::probe(input);
        QVERIFY(before);
        QList<double> progress;
        // The file type is passed separately from the name, so it is picked here to match the
        // target's suffix.
        QVERIFY(Media::rewrap(input, out(target), target.endsWith("mov") ? Media::FileType::mov : Media::FileType::mp4,
                              [&](double f) { progress << f; }));
        const auto after = fixtures::probe(out(target));
        QVERIFY(after);
        QCOMPARE(after->videoCodec, videoCodec);
        QCOMPARE(after->audioCodec, audioCodec);
        QCOMPARE(after->size, before->size);
        QCOMPARE(after->rotation, before->rotation);
        QVERIFY(qAbs(after->duration - before->duration) < 0.1);
        QVERIFY(indexFirst(out(target)));
        // A finished run must have cleared away or renamed its working file.
        QVERIFY(fixtures::entries(m_out.path(), target + ".sb-").isEmpty());
        // Progress is a fraction from 0 to 1. Nothing is asked here about how many reports come or
        // in what order.
        for (double f : progress)
            QVERIFY(f >= 0 && f <= 1);
    }

    void copiesWithoutSoundOrMetadata()
    {
        const QString rotated = m_files.get("rotated.mp4");
        QVERIFY(Media::withoutAudio(rotated, out("mute.mp4"), Media::FileType::mp4, {}));
        auto probe = fixtures::probe(out("mute.mp4"));
        QVERIFY(probe);
        QCOMPARE(probe->audioCodec, QString());
        QCOMPARE(probe->videoCodec, QString("h264"));
        // The turn is stored beside the picture and not in it, so a copy that lost it would show
        // the film lying on its side.
        QCOMPARE(probe->rotation, 270);

        const QString clip = m_files.get("clip.mp4");
        // The source must have a location for its absence in the copy to mean anything.
        QVERIFY(fixtures::probe(clip)->tags.contains("location"));
        QVERIFY(Media::withoutMetadata(clip, out("plain.mov"), Media::FileType::mov, {}));
        probe = fixtures::probe(out("plain.mov"));
        QVERIFY(probe);
        QVERIFY(!probe->tags.contains("title"));
        QVERIFY(!probe->tags.contains("location"));
        // FFmpeg's writer adds this tag by itself, so leaving out the source's tags is not enough
        // to keep it away.
        QVERIFY(!probe->tags.contains("encoder"));
        QCOMPARE(probe->videoCodec, QString("h264"));
        QCOMPARE(probe->audioCodec, QString("aac"));

        // Rotation is needed to show the film correctly and is not among the metadata to be
        // removed.
        QVERIFY(Media::withoutMetadata(rotated, out("plain.mp4"), Media::FileType::mp4, {}));
        QCOMPARE(fixtures::probe(out("plain.mp4"))->rotation, 270);
    }

    // Both rows are refusals: with no sound there is nothing to take out, and with no picture
    // nothing would remain.
    void withoutAudioNeedsSoundAndPicture_data()
    {
        QTest::addColumn<QString>("source");
        QTest::newRow("a movie without sound") << "mute.mp4";
        QTest::newRow("sound alone") << "tone.m4a";
    }
    void withoutAudioNeedsSoundAndPicture()
    {
        QFETCH(QString, source);
        const QString target = out("nothing.mp4");
        QVERIFY(!Media::withoutAudio(m_files.get(source), target, Media::FileType::mp4, {}));
        QVERIFY(nothingLeft(target));
    }

    void soundAsM4A()
    {
        // Takes the sound out of a film of 2 seconds. The film without sound, further down, must
        // fail and leave no file.
        QVERIFY(Media::m4a(m_files.get("clip.mp4"), out("sound.m4a"), {}));
        const auto probe = fixtures::probe(out("sound.m4a"));
        QVERIFY(probe);
        QCOMPARE(probe->videoCodec, QString());
        QCOMPARE(probe->audioCodec, QString("aac"));
        QVERIFY(qAbs(probe->duration - 2) < 0.1);
        QVERIFY(!Media::m4a(m_files.get("mute.mp4"), out("none.m4a"), {}));
        QVERIFY(nothingLeft(out("none.m4a")));
    }

    // The rate worked out is width × height × frames per second × 0.07, held between 1 and 8 Mb/s.
    // A key frame comes every two seconds, counted in frames.
    void smallerVideoSizing_data()
    {
        QTest::addColumn<QSize>("natural");
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("shortSide");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("bitrate");
        QTest::addColumn<int>("keyInterval");
        // The short side is just at the limit, so the size stays. The interval is 2 × 29.97 =
        // 59.94, cut to 59.
        QTest::newRow("1080p at 29.97") << QSize(1920, 1080) << 29.97 << 1080.0 << QSize(1920, 1080)
                                         << 1920 * 1080 * 29.97 * 0.07 << 59;
        // The short side goes from 2160 to 1080, which halves both sides. The formula then gives
        // 8,709,120, which is above the cap.
        QTest::newRow("4K at 60: halved, rate capped") << QSize(3840, 2160) << 60.0 << 1080.0 << QSize(1920, 1080)
                                                       << 8'000'000.0 << 120;
        // 721 is below the limit, so nothing is scaled; each side just goes down to the next even
        // number.
        QTest::newRow("odd size made even") << QSize(1281, 721) << 30.0 << 1080.0 << QSize(1280, 720)
                                            << 1280 * 720 * 30 * 0.07 << 60;
        // The formula gives 161,280 here, which is raised to the floor.
        QTest::newRow("small: at least 1 Mb/s") << QSize(320, 240) << 30.0 << 1080.0 << QSize(320, 240) << 1'000'000.0
                                                << 60;
        // A rate of 0 counts as 30: that gives 645,120, raised to the floor, and 2 × 30 = 60 for
        // the key frames.
        QTest::newRow("no rate: 30") << QSize(640, 480) << 0.0 << 1080.0 << QSize(640, 480) << 1'000'000.0 << 60;
        // The limit applies to the shorter side, whichever it is: 1080 becomes 720, and 1920
        // shrinks by the same two thirds to 1280.
        QTest::newRow("portrait keeps its short side") << QSize(1080, 1920) << 30.0 << 720.0 << QSize(720, 1280)
                                                       << 720 * 1280 * 30 * 0.07 << 60;
    }
    void smallerVideoSizing()
    {
        QFETCH(QSize, natural);
        QFETCH(double, rate);
        QFETCH(double, shortSide);
        QFETCH(QSize, size);
        QFETCH(double, bitrate);
        QFETCH(int, keyInterval);
        const auto sizing = SmallerVideo::sizing(natural, rate, shortSide, std::nullopt);
        QVERIFY(sizing);
        QCOMPARE(sizing->size, size);
        // Compared with a tolerance of one bit per second, since both sides are products of
        // floating-point numbers.
        QVERIFY(qAbs(sizing->bitrate - bitrate) < 1);
        QCOMPARE(sizing->keyInterval, keyInterval);
        // The 1080p case is the ≈ 4.35 Mb/s of the worked example.
        if (natural == QSize(1920, 1080))
            QVERIFY(qAbs(sizing->bitrate - 4'350'000) < 5'000);
        // A given bit rate is used as it is.
        QCOMPARE(SmallerVideo::sizing(natural, rate, shortSide, 123.0)->bitrate, 123.0);
    }

    void smallerVideoRefusesTinyPictures()
    {
        // Rounding down to even numbers leaves nothing of a 1 × 1 picture. The next size has no
        // width to begin with.
        QVERIFY(!SmallerVideo::sizing(QSize(1, 1), 30, 1080, std::nullopt));
        QVERIFY(!SmallerVideo::sizing(QSize(0, 720), 30, 1080, std::nullopt));
        QVERIFY(!Media::smallerVideo(m_files.get("tiny.mkv"), out("tiny.mp4")));
        QVERIFY(nothingLeft(out("tiny.mp4")));
    }

    void smallerVideo()
    {
        const QString source = m_files.get("detailed.mp4");
        QList<double> progress;
        // No rate is given, so the sizing rule picks it; 240 is the limit for the short side.
        QVERIFY(Media::smallerVideo(source, out("smaller.mp4"), 240, std::nullopt, [&](double f) { progress << f; }));
        const auto probe = fixtures::probe(out("smaller.mp4"));
        QVERIFY(probe);
        QCOMPARE(probe->videoCodec, QString("h264"));
        QCOMPARE(probe->size, QSize(320, 240));
        QCOMPARE(probe->audioCodec, QString("aac"));
        // The sound is checked for its sample rate and channels as well as its codec: 48 kHz
        // stereo AAC.
        QCOMPARE(probe->sampleRate, 48000);
        QCOMPARE(probe->channels, 2);
        QVERIFY(qAbs(probe->duration - 2) < 0.1);
        QVERIFY(Media::size(out("smaller.mp4")) < Media::size(source));
        QVERIFY(indexFirst(out("smaller.mp4")));
        QVERIFY(fixtures::entries(m_out.path(), "smaller.mp4.sb-").isEmpty());
    }

    void smallerVideoKeepsRotation()
    {
        // At 2 Mb/s the small test picture does not come out smaller: forced low.
        QVERIFY(Media::smallerVideo(m_files.get("rotated.mp4"), out("turned.mp4"), 1080, 50'000.0));
        const auto probe = fixtures::probe(out("turned.mp4"));
        QVERIFY(probe);
        // The size is that of the stored picture: it is not turned while encoding, and the 270
        // degrees are carried over next to it. A limit of 1080 does not enlarge it.
        QCOMPARE(probe->size, QSize(320, 240));
        QCOMPARE(probe->rotation, 270);
    }

    void smallerVideoWithoutSoundOrPicture()
    {
        // Missing sound is no obstacle here, unlike in withoutAudio; a missing picture, tested
        // below, is.
        QVERIFY(Media::smallerVideo(m_files.get("mute.mp4"), out("mute-small.mp4"), 1080, 50'000.0));
        const auto probe = fixtures::probe(out("mute-small.mp4"));
        QVERIFY(probe);
        QCOMPARE(probe->videoCodec, QString("h264"));
        QCOMPARE(probe->audioCodec, QString());
        QVERIFY(!Media::smallerVideo(m_files.get("tone.m4a"), out("tone-small.mp4")));
        QVERIFY(nothingLeft(out("tone-small.mp4")));
    }

    void smallerVideoThatIsNotSmallerLeavesNothing()
    {
        const QString target = out("bigger.mp4");
        // A rate of 20 Mb/s is used as given, above the cap for computed rates, and makes the
        // result larger than the source. The run then counts as failed and its output is removed.
        QVERIFY(!Media::smallerVideo(m_files.get("clip.mp4"), target, 1080, 20'000'000.0));
        QVERIFY(nothingLeft(target));
    }

    void smallerVideoStopsAndLeavesNothing()
    {
        const QString target = out("stopped.mp4");
        // The first question is answered with "go on" and the second with "stop", so the run ends
        // after it has begun and not before.
        int asked = 0;
        QVERIFY(!Media::smallerVideo(m_files.get("detailed.mp4"), target, 240, std::nullopt, {}, [&] {
            return ++asked > 1;
        }));
        QVERIFY(asked > 1);
        QVERIFY(nothingLeft(target));
    }

    // A stop asked for at the first check ends every kind of run (stream copy, encode, sound) with nothing
    // at the destination or beside it.
    void everyRunStopsAndLeavesNothing_data()
    {
        using Run = MediaRun;
        QTest::addColumn<QString>("target");
        QTest::addColumn<Run>("run");
        // The lambdas below capture these paths by value because they stay in the test table after
        // this function has returned.
        const QString clip = m_files.get("clip.mp4");
        const QString tone = m_files.get("tone.m4a");
        QTest::newRow("rewrap") << "r.mp4" << Run([clip](const QString &to, const Media::Stop &stop) {
            return Media::rewrap(clip, to, Media::FileType::mp4, {}, stop);
        });
        QTest::newRow("without metadata") << "w.mov" << Run([clip](const QString &to, const Media::Stop &stop) {
            return Media::withoutMetadata(clip, to, Media::FileType::mov, {}, stop);
        });
        QTest::newRow("m4a") << "m.m4a" << Run([clip](const QString &to, const Media::Stop &stop) {
            return Media::m4a(clip, to, {}, stop);
        });
        // The two sound rows take different kinds of output, a lossless WAV and a normalized M4A,
        // so that both are tried with a stop.
        QTest::newRow("wav") << "t.wav" << Run([tone](const QString &to, const Media::Stop &stop) {
            return Media::audio(tone, to, Media::AudioOut::lossless("wav"), {}, stop);
        });
        QTest::newRow("normalized") << "n.m4a" << Run([tone](const QString &to, const Media::Stop &stop) {
            return Media::audio(tone, to, Media::AudioOut::normalized(), {}, stop);
        });
    }
    void everyRunStopsAndLeavesNothing()
    {
        QFETCH(QString, target);
        QFETCH(MediaRun, run);
        int asked = 0;
        // True at the very first question, so not even the start of an output may remain.
        QVERIFY(!run(out(target), [&] { return ++asked > 0; }));
        // Shows that the run failed because it was stopped: a run that failed before asking would
        // leave the count at 0.
        QVERIFY(asked > 0);
        QVERIFY(nothingLeft(out(target)));
    }

    void aDestinationThatHoldsDataIsKept()
    {
        const QString target = out("taken.mp4");
        QFile taken(target);
        QVERIFY(taken.open(QIODevice::WriteOnly));
        // Four bytes, so a size of 4 after each refused run means the file was neither replaced
        // nor emptied.
        taken.write("mine");
        taken.close();
        // Copying and encoding are tried one after the other on the same file, as both have to
        // refuse it.
        QVERIFY(!Media::rewrap(m_files.get("clip.mp4"), target, Media::FileType::mp4, {}));
        QCOMPARE(Media::size(target), 4);
        QVERIFY(!Media::smallerVideo(m_files.get("detailed.mp4"), target, 240));
        QCOMPARE(Media::size(target), 4);
        QVERIFY(fixtures::entries(m_out.path(), "taken.mp4.sb-").isEmpty());

        // An empty file is a reserved name: it is filled.
        const QString reserved = out("reserved.mp4");
        QFile placeholder(reserved);
        QVERIFY(placeholder.open(QIODevice::WriteOnly));
        placeholder.close();
        QVERIFY(Media::rewrap(m_files.get("clip.mp4"), reserved, Media::FileType::mp4, {}));
        QVERIFY(Media::size(reserved) > 0);
    }

    void truncatedInputFailsCleanly()
    {
        // One damaged source goes through a copy, an encode, a GIF and a sound, and each has to
        // return false and clean up after itself.
        const QString source = m_files.get("truncated.mp4");
        QVERIFY(!Media::rewrap(source, out("cut.mp4"), Media::FileType::mp4, {}));
        QVERIFY(nothingLeft(out("cut.mp4")));
        QVERIFY(!Media::smallerVideo(source, out("cut-small.mp4")));
        QVERIFY(nothingLeft(out("cut-small.mp4")));
        QVERIFY(!Media::gif(source, out("cut.gif"), {}));
        QVERIFY(nothingLeft(out("cut.gif")));
        QVERIFY(!Media::audio(source, out("cut.wav"), Media::AudioOut::lossless("wav"), {}));
        QVERIFY(nothingLeft(out("cut.wav")));
    }

    // A concatenation list or a playlist dropped as a movie names other files: they are never read, whatever
    // folder the conversion runs in.
    void filesNamingOtherFilesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("contents");
        // Both texts are stored under a film's name below, so only their content tells what they
        // are.
        QTest::newRow("concatenation list") << QByteArray("ffconcat version 1.0\nfile 'inner.mp4'\n");
        QTest::newRow("playlist") << QByteArray("#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2,\ninner.mp4\n#EXT-X-ENDLIST\n");
    }
    void filesNamingOtherFilesAreRefused()
    {
        QFETCH(QByteArray, contents);
        // The named film really exists beside the list, so following the name would succeed and be
        // noticed. The copy fails in the second row because the file is already there, hence the
        // alternative.
        QVERIFY(QFile::copy(m_files.get("clip.mp4"), out("inner.mp4")) || QFile::exists(out("inner.mp4")));
        const QString source = out("innocent.mp4");
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
        file.close();
        const QString before = QDir::currentPath();
        // With the output folder as the current one, the bare name inner.mp4 leads to the film
        // from the list's folder and from the working folder alike.
        QDir::setCurrent(m_out.path());
        const bool rewrapped = Media::rewrap(source, out("leak.mp4"), Media::FileType::mp4, {});
        const bool sound = Media::audio(source, out("leak.wav"), Media::AudioOut::lossless("wav"), {});
        const bool still = VideoReader(source).isValid();
        // The folder is set back before the results are checked: a failing QVERIFY returns at once
        // and would leave the later tests in the wrong folder.
        QDir::setCurrent(before);
        QVERIFY(!rewrapped);
        QVERIFY(!sound);
        QVERIFY(!still);
        QVERIFY(!QFile::exists(out("leak.mp4")) && !QFile::exists(out("leak.wav")));
        QFile::remove(source);
    }

    // The frame size comes from the file's header, before any frame is read: a few bytes that claim a
    // 16000 × 16000 film are refused as too large; the fixtures' films fit; a sound has no frame.
    void filmFramesFromTheHeader()
    {
        const QString claims = out("claims.y4m");
        QFile file(claims);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The header is plain text with W for width and H for height. One full frame in this
        // format would take 16000 × 16000 × 1.5 = 384,000,000 bytes, and only 4096 follow, so the
        // size can only come from the header.
        file.write("YUV4MPEG2 W16000 H16000 F25:1 Ip A1:1 C420jpeg\nFRAME\n" + QByteArray(4096, '\0'));
        file.close();
        QCOMPARE(Media::frameSize(claims), std::optional<QSize>(QSize(16000, 16000)));
        QVERIFY(Media::tooLargeToConvert(claims));
        const std::optional<QSize> clip = Media::frameSize(m_files.get("clip.mp4"));
        QVERIFY(clip && !clip->isEmpty());
        QVERIFY(!Media::tooLargeToConvert(m_files.get("clip.mp4")));
        // No value, as opposed to an empty size, is the answer for a file without a picture.
        QCOMPARE(Media::frameSize(m_files.get("tone.m4a")), std::nullopt);
    }

    void sizeOfFiles()
    {
        // A missing file counts as 0 bytes and is not an error, so callers cannot tell it from an
        // empty one by size.
        QCOMPARE(Media::size(out("missing")), 0);
        QVERIFY(Media::size(m_files.get("clip.mp4")) > 1000);
    }

    void tables()
    {
        // The count is fixed on purpose of comparison: adding or removing a suffix has to be
        // repeated here.
        QCOMPARE(Media::foreignVideo().size(), 11);
        QVERIFY(Media::foreignVideo().contains("m2ts"));
        QCOMPARE(Media::foreignAudio(), (QSet<QString>{"ogg", "oga", "opus", "wma", "mka"}));
        // The suffix is compared without regard to case.
        QVERIFY(Media::keepsFormat("/a/Song.WAV"));
        QVERIFY(Media::keepsFormat("/a/b.caf"));
        QVERIFY(!Media::keepsFormat("/a/b.mp3"));
        // A file merely called "wav" has no suffix, so its name does not count.
        QVERIFY(!Media::keepsFormat("/a/wav"));
        QVERIFY(Media::flac().isValid());
        QVERIFY(Media::flac().suffixes().contains("flac"));
    }
};

ONDREL_TEST(MediaTest)
#include "tst_media.moc"
