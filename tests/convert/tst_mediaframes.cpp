/*
 * Checks what comes out of fixture movies: the sampling and delays of an animated GIF, single
 * frames fetched by time with steps both ways, turning and scaling, and how a file is opened. The
 * GIF tests go through Media::gif, which runs on the engine installed for as long as the test
 * object lives; the frame tests build VideoReader directly. Sources come by name from one shared
 * fixture object, and GIFs are written to one shared temporary directory, so the tests keep their
 * output names apart.
 */
#include "backends/media/ffmpegengine.h"
#include "platform/registry.h"
#include "backends/media/gifmaker.h"
#include "convert/media.h"
#include "backends/media/videoreader.h"
#include "mediafixtures.h"
#include "testrunner.h"

#include <QImageReader>
#include <QTest>

// Pictures out of movies: exact frames, steps both ways, and the animated GIF.
class MediaFramesTest final : public QObject {
    Q_OBJECT
    // The contract is tested on the engine the children install.
    platform::ScopedService<Media::Engine> m_engine{std::make_unique<FFmpegEngine>()};

    fixtures::Files m_files;
    QTemporaryDir m_out;

    QString out(const QString &name) const { return m_out.filePath(name); }

private Q_SLOTS:
    void gifSampling_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<int>("frames");
        // Twelve samples a second: 2.0 s gives 24 and 15.5 s gives 186. At 15.6 s the list is
        // empty, not cut down to the longest length allowed.
        QTest::newRow("two seconds") << 2.0 << 24;
        QTest::newRow("the longest") << 15.5 << 186;
        QTest::newRow("too long") << 15.6 << 0;
        // 0.05 s times 12 is only 0.6 of a frame, yet one frame is made; a length of exactly zero
        // gives none.
        QTest::newRow("a blink still gives a frame") << 0.05 << 1;
        QTest::newRow("no length") << 0.0 << 0;
    }
    void gifSampling()
    {
        QFETCH(double, seconds);
        QFETCH(int, frames);
        const QList<double> times = GifMaker::samples(seconds);
        QCOMPARE(times.size(), frames);
        for (int i = 0; i < times.size(); ++i)
            QCOMPARE(times[i], i / 12.0);
        // The delays of 8 and 9 hundredths add up to the frames' own time.
        QCOMPARE(GifMaker::hundredths(12), 100);
        QCOMPARE(GifMaker::hundredths(186), 1550);
        // The function is a running total, so one frame's delay is the difference between two
        // neighbours. A twelfth of a second is 8.33 hundredths, which a GIF cannot store; mixing
        // delays of 8 and 9 keeps the sum right, where 8 throughout would give 96 after twelve
        // frames instead of 100.
        QCOMPARE(GifMaker::hundredths(1) - GifMaker::hundredths(0), 8);
    }

    void gif_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("frames");
        QTest::addColumn<QSize>("size");
        QTest::newRow("two seconds") << "clip.mp4" << 24 << QSize(320, 240);
        // GIF has no rotation flag, so the turn has to be made in the pixels: 320 by 240 as stored
        // becomes 240 by 320.
        QTest::newRow("turned upright") << "rotated.mp4" << 24 << QSize(240, 320);
        // The frame count follows from the movie's length, not from the number of frames the
        // source has.
        QTest::newRow("fewer frames than the GIF keeps its speed") << "slow.mp4" << 24 << QSize(64, 48);
        QTest::newRow("a blink") << "blink.mp4" << 1 << QSize(64, 48);
        QTest::newRow("the longest") << "longest.mp4" << 186 << QSize(64, 48);
    }
    void gif()
    {
        QFETCH(QString, source);
        QFETCH(int, frames);
        QFETCH(QSize, size);
        const QString target = out(source + ".gif");
        // Starts below zero so that a first report of 0 counts as ordered; equal reports in a row
        // pass too.
        double last = -1;
        bool ordered = true;
        QVERIFY(Media::gif(m_files.get(source), target, [&](double f) {
            ordered = ordered && f >= last;
            last = f;
        }));
        QVERIFY(ordered);
        const auto probe = fixtures::probe(target, true);
        QVERIFY(probe);
        QCOMPARE(probe->videoCodec, QString("gif"));
        QCOMPARE(probe->frames, frames);
        QCOMPARE(probe->size, size);
        // It plays as long as its frames at 1/12 s each, read from the frames' own delays: the last frame's
        // as well, a single frame's included.
        QImageReader reader(target);
        int delays = 0;
        int read = 0;
        while (reader.canRead()) {
            QVERIFY(!reader.read().isNull());
            // Asked after read(), so that the delay is the one of the picture just read. Qt gives
            // milliseconds: 8 or 9 hundredths show up as 80 or 90.
            const int delay = reader.nextImageDelay();
            QVERIFY2(delay == 80 || delay == 90, qPrintable(QString::number(delay)));
            delays += delay;
            ++read;
        }
        QCOMPARE(read, frames);
        QCOMPARE(delays, int(GifMaker::hundredths(frames)) * 10);
    }

    void gifRefusesLongMovies()
    {
        QVERIFY(!Media::gif(m_files.get("long.mp4"), out("long.gif"), {}));
        QVERIFY(!QFile::exists(out("long.gif")));
        QVERIFY(!Media::gif(m_files.get("tone.m4a"), out("tone.gif"), {}));
        QVERIFY(fixtures::entries(m_out.path(), "tone.gif").isEmpty());
    }

    void gifStopsAndLeavesNothing()
    {
        int asked = 0;
        // The stop callback says no the first time and yes from the second on, so the work is
        // already under way when it is told to stop.
        QVERIFY(!Media::gif(m_files.get("longest.mp4"), out("stopped.gif"), {}, [&] { return ++asked > 1; }));
        QVERIFY(fixtures::entries(m_out.path(), "stopped.gif").isEmpty());
    }

    void exactFramesAndSteps()
    {
        const QString clip = m_files.get("clip.mp4");
        // Every frame in order, as the reference.
        QList<VideoReader::Frame> all;
        {
            // A reader of its own in a closed scope: reading through to the end must not influence
            // the position of the reader tested below.
            VideoReader reader(clip);
            QVERIFY(reader.isValid());
            QCOMPARE(reader.displaySize(), QSize(320, 240));
            QVERIFY(qAbs(reader.frameRate() - 30) < 0.01);
            while (auto frame = reader.next())
                all << *frame;
        }
        QCOMPARE(all.size(), 60);
        QVERIFY(qAbs(all[1].time - 1 / 30.0) < 1e-6);

        VideoReader reader(clip);
        // A time between frames gives the frame on screen then; far jumps and near ones alike.
        for (const int index : {45, 10, 11, 59, 0, 31, 30}) {
            // Frames are 1/30 s apart, about 0.033, so adding 0.01 stays within the same frame's
            // time on screen.
            const auto frame = reader.frameAt(all[index].time + 0.01);
            QVERIFY(frame);
            QCOMPARE(frame->time, all[index].time);
            QCOMPARE(frame->image, all[index].image);
        }
        // Times outside the movie are clamped to the first and the last frame; they do not fail.
        QCOMPARE(reader.frameAt(-3)->time, all[0].time);
        QCOMPARE(reader.frameAt(99)->time, all[59].time);

        // Steps back and forth from frame 20.
        QCOMPARE(reader.frameAt(all[20].time)->time, all[20].time);
        // A step counts from the frame returned last, whichever call returned it: 20, then 21, 20,
        // 19 and 20 again.
        QCOMPARE(reader.next()->time, all[21].time);
        QCOMPARE(reader.previous()->time, all[20].time);
        const auto back = reader.previous();
        QVERIFY(back);
        QCOMPARE(back->time, all[19].time);
        QCOMPARE(back->image, all[19].image);
        QCOMPARE(reader.next()->time, all[20].time);
        reader.frameAt(0);
        // Before the first frame there is nothing: the result is empty, not frame 0 once more.
        QVERIFY(!reader.previous());
    }

    void framesAreUprightAndBounded()
    {
        VideoReader reader(m_files.get("rotated.mp4"));
        QVERIFY(reader.isValid());
        QCOMPARE(reader.rotation(), 270);
        QCOMPARE(reader.naturalSize(), QSize(320, 240));
        QCOMPARE(reader.displaySize(), QSize(240, 320));
        reader.setMaximumSize(QSize(100, 100));
        const auto frame = reader.frameAt(1);
        QVERIFY(frame);
        // The limit applies to the upright picture and keeps its proportions: 240 by 320 is scaled
        // by 100/320, which gives 75 by 100.
        QCOMPARE(frame->image.size(), QSize(75, 100));

        // The unrotated first frame turned a quarter counter-clockwise is the rotated file's first frame.
        VideoReader plain(m_files.get("clip.mp4"));
        // The same limit before turning, so both pictures are scaled alike: 100 by 75 turned is 75
        // by 100, and the pixels can be compared exactly.
        plain.setMaximumSize(QSize(100, 100));
        const QImage upright = plain.frameAt(1)->image.transformed(QTransform().rotate(270));
        QCOMPARE(upright.size(), frame->image.size());
        QCOMPARE(upright, frame->image);
    }

    // A reader opens on the header alone where it tells the track's times, else probes the packets: either way
    // its times are those of the fully probed track.
    void readerOpensOnTheHeaderWhereItSuffices_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("headerAlone");
        QTest::newRow("MP4") << "clip.mp4" << true;
        QTest::newRow("turned MP4") << "rotated.mp4" << true;
        QTest::newRow("MOV with B-frames") << "reordered.mov" << true;
        QTest::newRow("Matroska: no start in the header") << "foreign.mkv" << false;
    }

    void readerOpensOnTheHeaderWhereItSuffices()
    {
        QFETCH(QString, name);
        QFETCH(bool, headerAlone);
        const QString file = m_files.get(name);
        const av::Input probed = av::open(file);
        QVERIFY(probed);
        // The stream belongs to the opened input, so that input has to stay alive as long as the
        // pointer is used.
        const AVStream *stream = probed->streams[av::bestStream(probed.get(), AVMEDIA_TYPE_VIDEO)];
        const av::Input header = av::open(file, av::Probe::headerWhenWhole);
        QVERIFY(header);
        const AVStream *same = header->streams[stream->index];
        // Probing the packets learns the pixel format: left unknown, the header alone was read.
        QCOMPARE(same->codecpar->format == AV_PIX_FMT_NONE, headerAlone);
        QCOMPARE(same->start_time, stream->start_time);
        QCOMPARE(av::durationSeconds(header.get(), same), av::durationSeconds(probed.get(), stream));

        VideoReader reader(file);
        QVERIFY(reader.isValid());
        QCOMPARE(reader.frameRate(), av_q2d(stream->avg_frame_rate));
        QCOMPARE(reader.next()->time, 0.0);
        const std::optional<VideoReader::Frame> key = reader.keyFrame(1.0);
        QVERIFY(key);
        // A key frame may lie well before the time asked for, so only the upper bound is fixed.
        QVERIFY(key->time <= 1.0);
        QCOMPARE(key->image.size(), reader.displaySize());
    }

    void readersRefuseWhatIsNoMovie()
    {
        // The constructor reports no error by itself; isValid() tells the outcome, for an
        // unsuitable file and a missing one alike.
        QVERIFY(!VideoReader(m_files.get("tone.m4a")).isValid());
        QVERIFY(!VideoReader(m_files.get("tiny.mkv")).isValid());
        QVERIFY(!VideoReader(m_files.get("truncated.mp4")).isValid());
        QVERIFY(!VideoReader(out("missing.mp4")).isValid());
    }
};

ONDREL_TEST(MediaFramesTest)
#include "tst_mediaframes.moc"
