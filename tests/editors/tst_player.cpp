// The editors' player on a small film: exact seeks, steps both ways across key frames, the end of
// playback; the transport's time format, seek clamping and label; the stage's picture rectangle.
#include "backends/media/keyframes.h"
#include "editorfixtures.h"
#include "backends/media/framesource.h"
#include "editors/transport.h"
#include "editors/videoplayer.h"
#include "editors/videostage.h"
#include "testrunner.h"

#include <QLabel>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {
// Frame times of the 10 fps film are tenths of a second.
double tenths(double seconds)
{
    return std::round(seconds * 10) / 10;
}
} // namespace

class PlayerTest final : public QObject {
    Q_OBJECT
    editorfixtures::RealFilms m_films;

    QTemporaryDir m_dir;
    QString m_film;

private slots:
    void initTestCase()
    {
        m_film = m_dir.filePath(QStringLiteral("clip.mp4"));
        QVERIFY(editorfixtures::film(m_film, 10, 4, 10));
    }

    void keyFrames()
    {
        const QList<double> keys = KeyFrames::times(m_film);
        QVERIFY(keys.size() >= 4);
        QCOMPARE(keys.first(), 0.0);
        QVERIFY(KeyFrames::times(m_dir.filePath(QStringLiteral("missing.mp4"))).isEmpty());
    }

    void exactSeek_data()
    {
        QTest::addColumn<double>("target");
        QTest::addColumn<double>("shown");
        QTest::newRow("start") << 0.0 << 0.0;
        QTest::newRow("between frames") << 0.05 << 0.0;
        QTest::newRow("on a frame") << 0.3 << 0.3;
        QTest::newRow("just before a key frame") << 0.99 << 0.9;
        QTest::newRow("a key frame") << 1.0 << 1.0;
        QTest::newRow("mid group") << 1.55 << 1.5;
        QTest::newRow("last group") << 3.92 << 3.9;
        QTest::newRow("past the end") << 10.0 << 3.9;
        QTest::newRow("before the start") << -1.0 << 0.0;
    }
    void exactSeek()
    {
        QFETCH(double, target);
        QFETCH(double, shown);
        // With and without the key frame index: the same frame.
        for (const bool indexed : {true, false}) {
            FrameSource source(m_film, indexed ? KeyFrames::times(m_film) : QList<double>{});
            QVERIFY(source.isValid());
            const std::optional<FrameSource::Frame> frame = source.seek(target);
            QVERIFY(frame);
            QCOMPARE(tenths(frame->time), shown);
            QVERIFY(!frame->image.isNull());
            QCOMPARE(frame->image.size(), QSize(320, 240));
        }
    }

    // One frame at a time both ways, across key frames, stopping at either end; a run of seeks reuses what
    // it decoded.
    void steps()
    {
        FrameSource source(m_film, KeyFrames::times(m_film));
        QCOMPARE(tenths(source.seek(1.2)->time), 1.2);
        for (double expected : {1.1, 1.0, 0.9, 0.8})
            QCOMPARE(tenths(source.previous()->time), expected);
        for (double expected : {0.9, 1.0, 1.1})
            QCOMPARE(tenths(source.next()->time), expected);
        QCOMPARE(tenths(source.seek(0.1)->time), 0.1);
        QCOMPARE(tenths(source.previous()->time), 0.0);
        QVERIFY(!source.previous());
        QCOMPARE(tenths(*source.time()), 0.0);
        QCOMPARE(tenths(source.seek(3.9)->time), 3.9);
        QVERIFY(!source.next());
        QCOMPARE(tenths(source.previous()->time), 3.8);
        source.setBound(QSize(160, 160));
        QCOMPARE(source.current()->image.size(), QSize(160, 120));
    }

    // A far seek shows its key frame first; a newer request interrupts the decoding.
    void previewAndInterrupt()
    {
        FrameSource source(m_film, KeyFrames::times(m_film));
        QList<double> previews;
        const auto frame = source.seek(2.8, [&](const FrameSource::Frame &f) { previews << tenths(f.time); });
        QCOMPARE(tenths(frame->time), 2.8);
        QCOMPARE(previews, QList<double>{2.0});
        QVERIFY(!source.seek(0.7, {}, [] { return true; }));
        QCOMPARE(tenths(source.seek(0.7)->time), 0.7);
    }

    // The key frame alone, at once: the one at or before the time (the file's own index, read as it opens),
    // the very picture an exact seek to it gives, at the bound; seeks and steps go on as before.
    void glance()
    {
        FrameSource source(m_film);
        source.setBound(QSize(160, 160));
        for (const auto &[target, key] : {std::pair{0.0, 0.0}, {1.55, 1.0}, {3.92, 3.0}, {10.0, 3.0}}) {
            const std::optional<FrameSource::Frame> glance = source.glance(target);
            QVERIFY(glance);
            QCOMPARE(tenths(glance->time), key);
            QCOMPARE(glance->image.size(), QSize(160, 120));
            const std::optional<FrameSource::Frame> exact = source.seek(glance->time);
            QVERIFY(exact);
            QCOMPARE(tenths(exact->time), key);
            QCOMPARE(glance->image, exact->image);
        }
        QVERIFY(source.glance(2.5));
        QCOMPARE(tenths(source.seek(1.2)->time), 1.2);
        QCOMPARE(tenths(source.previous()->time), 1.1);
        QVERIFY(!FrameSource(m_dir.filePath(QStringLiteral("missing.mp4"))).glance(0));
    }

    void player()
    {
        VideoPlayer player(m_film, false);
        QSignalSpy loaded(&player, &VideoPlayer::loaded);
        QVERIFY(loaded.wait(20000));
        QVERIFY(player.hasItem());
        QCOMPARE(player.displaySize(), QSize(320, 240));
        QVERIFY(std::abs(player.duration() - 4) < 0.15);
        QTRY_VERIFY(!player.image().isNull());

        player.seek(1.25);
        QTRY_COMPARE(tenths(player.imageTime()), 1.2);
        player.step(1);
        QTRY_COMPARE(tenths(player.imageTime()), 1.3);
        player.step(-2);
        QTRY_COMPARE(tenths(player.imageTime()), 1.1);
        player.seek(-3);
        QTRY_COMPARE(tenths(player.imageTime()), 0.0);

        // Playing runs to the end and stops there.
        player.seek(3.5);
        QTRY_COMPARE(tenths(player.imageTime()), 3.5);
        QSignalSpy rate(&player, &VideoPlayer::rateChanged);
        player.play();
        QCOMPARE(player.rate(), 1.0);
        QTRY_COMPARE_WITH_TIMEOUT(player.rate(), 0.0, 10000);
        QCOMPARE(tenths(player.imageTime()), 3.9);
        QVERIFY(player.framesShown() >= 1);
    }

    // The first picture comes with the news that the film is open: a request made on hearing it (the speed
    // editor starts playing at once) cannot pass it over.
    void firstPictureWithTheNews()
    {
        VideoPlayer player(m_film, false);
        QCOMPARE(player.state(), VideoPlayer::State::loading);
        bool pictured = false;
        connect(&player, &VideoPlayer::loaded, this, [&] {
            pictured = !player.image().isNull();
            player.setRate(2);
        });
        QSignalSpy loaded(&player, &VideoPlayer::loaded);
        QVERIFY(loaded.wait(20000));
        QVERIFY(pictured);
        QCOMPARE(player.state(), VideoPlayer::State::ready);
        QCOMPARE(tenths(player.imageTime()), 0.0);
    }

    // A far seek shows its key frame on the way, but the time stays where the seek asked: what reads the time
    // then (a split added at once) gets that time, not the key frame's.
    void previewKeepsTheTime()
    {
        VideoPlayer player(m_film, false);
        QSignalSpy loaded(&player, &VideoPlayer::loaded);
        QVERIFY(loaded.wait(20000));
        QList<double> times;
        connect(&player, &VideoPlayer::frameChanged, this, [&] { times << player.currentTime(); });
        player.seek(2.85);
        QCOMPARE(player.currentTime(), 2.85);
        QTRY_COMPARE(tenths(player.imageTime()), 2.8);
        QVERIFY(!times.isEmpty());
        for (double t : times)
            QVERIFY2(t > 2.75, qPrintable(QString::number(t)));
    }

    void missingFile()
    {
        VideoPlayer player(m_dir.filePath(QStringLiteral("missing.mp4")), false);
        QSignalSpy loaded(&player, &VideoPlayer::loaded);
        QVERIFY(loaded.wait(20000));
        QVERIFY(!player.hasItem());
        QCOMPARE(player.state(), VideoPlayer::State::unavailable);
        player.step(1);
        player.play();
        QCOMPARE(player.rate(), 0.0);
        Transport transport(player);
        QCOMPARE(transport.duration(), 0.0);
        QCOMPARE(transport.timeLabel()->text(), QStringLiteral("0:00.0 / 0:00.0"));
        QCOMPARE(transport.slider()->maximum(), 10); // 0 to 0.01 s
        QVERIFY(!transport.isEnabled());
    }

    void clock_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "0:00.0";
        QTest::newRow("seventy-five and a half") << 75.5 << "1:15.5";
        QTest::newRow("an hour and more") << 3725.0 << "62:05.0";
        QTest::newRow("negative") << -5.0 << "0:00.0";
        QTest::newRow("not a number") << qQNaN() << "0:00.0";
        QTest::newRow("infinite") << qInf() << "0:00.0";
    }
    void clock()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(Transport::clock(seconds), text);
    }

    // Before the duration the slider spans 0 to 1 s; seek(-3) shows frame 0 with the slider at its minimum
    // and hands -3 on; a seek past the end shows the last frame and hands the time asked for on.
    void transport()
    {
        VideoPlayer player(m_film, false);
        Transport transport(player);
        QCOMPARE(transport.slider()->maximum(), 1000);
        QCOMPARE(transport.timeLabel()->text(), QStringLiteral("0:00.0 / 0:00.0"));
        QSignalSpy loaded(&player, &VideoPlayer::loaded);
        QVERIFY(loaded.wait(20000));
        QVERIFY(std::abs(transport.duration() - 4) < 0.15);
        QList<double> heard;
        QObject::connect(&transport, &Transport::timeChanged, [&](double t) { heard << t; });
        transport.seek(-3);
        QCOMPARE(heard.first(), -3.0);
        QCOMPARE(transport.slider()->value(), 0);
        QTRY_COMPARE(tenths(player.imageTime()), 0.0);
        heard.clear();
        transport.seek(99);
        QCOMPARE(heard.first(), 99.0);
        QCOMPARE(transport.slider()->value(), transport.slider()->maximum());
        QTRY_COMPARE(tenths(player.imageTime()), 3.9);
        // A step moves the label by one frame.
        transport.seek(1.0);
        QTRY_VERIFY(transport.timeLabel()->text().startsWith(QStringLiteral("0:01.0 /")));
        transport.stepOn();
        QTRY_VERIFY(transport.timeLabel()->text().startsWith(QStringLiteral("0:01.1 /")));
        transport.stepBack();
        transport.stepBack();
        QTRY_VERIFY(transport.timeLabel()->text().startsWith(QStringLiteral("0:00.9 /")));
    }

    // 12 points from every edge, aspect kept: a 1920 × 1080 picture in an 800 × 600 area.
    void videoRect()
    {
        QCOMPARE(VideoStage::fit(geo::Rect(12, 12, 800, 600), QSizeF(1920, 1080)), geo::Rect(12, 87, 800, 450));
        QCOMPARE(VideoStage::fit(geo::Rect(12, 12, 800, 600), QSizeF(0, 0)), geo::Rect(12, 12, 800, 600));
        VideoStage stage(m_dir.filePath(QStringLiteral("missing.mp4")));
        int layouts = 0;
        QObject::connect(&stage, &VideoStage::laidOut, [&] { ++layouts; });
        stage.resize(824, 624);
        stage.show();
        QTRY_VERIFY(layouts > 0);
        QCOMPARE(stage.videoArea(), geo::Rect(12, 12, 800, 600));
        const int before = layouts;
        stage.setDisplaySize(QSizeF(1920, 1080));
        QCOMPARE(layouts, before + 1);
        QCOMPARE(stage.videoRect(), geo::Rect(12, 87, 800, 450));
        stage.resize(424, 624);
        QTRY_VERIFY(layouts > before + 1);
        QCOMPARE(stage.videoRect(), geo::Rect(12, 199.5, 400, 225));
    }
};

ONDREL_TEST(PlayerTest)
#include "tst_player.moc"
