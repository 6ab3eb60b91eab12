/*
 * Checks the calculations and the media work that the video editors build on. Rectangles, stamps
 * and plans are compared with tables of worked values. The other media tests take a source from
 * the fixture files, or draw their own pictures, write a result and read it back with a probe or a
 * frame reader, because the written file is what counts. A redaction or crop first becomes a
 * composition, which is then exported or applied to a single frame in memory. Encoded pictures are
 * compared with margins, unencoded ones exactly.
 */
#include "backends/media/job.h"
#include "backends/media/picturevideo.h"
#include "backends/media/transcode.h"
#include "editors/videoedits.h"
#include "backends/media/videoreader.h"
#include "../convert/mediafixtures.h"
#include "editorfixtures.h"
#include "testrunner.h"

#include <QTest>

// Lets a Compression be a column of the plans() table, since QTest handles table values through
// Qt's metatypes. The macro has to stand outside the class.
Q_DECLARE_METATYPE(VideoEdits::Compression)

// The editors' shared pieces: sizes, crop rectangles, time stamps, compression plans, compositions, stills.
class VideoEditsTest final : public QObject {
    Q_OBJECT
    editorfixtures::RealFilms m_films;

    // Supplies the sources by name. As sizes() shows, clip.mp4 is 320 × 240, rotated.mp4 is 240 ×
    // 320 when upright, and tone.m4a has no picture.
    fixtures::Files m_files;
    // Takes the exported films of several tests, so each export has its own name.
    QTemporaryDir m_out;

private Q_SLOTS:
    void evenRectangles_data()
    {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<QRectF>("even");
        // The corner is rounded down (10.7 to 10, 20.2 to 20) and so is each side, to an even
        // number: 101.9 to 100. A side of 1.5 would become 0 and is raised to 2.
        QTest::newRow("the worked case") << QRectF(10.7, 20.2, 101.9, 1.5) << QRectF(10, 20, 100, 2);
        QTest::newRow("already even") << QRectF(0, 0, 64, 48) << QRectF(0, 0, 64, 48);
        // The rectangle is turned round first: 50 - 11 = 39 and 50 - 20 = 30 are the corner, then
        // the width 11 drops to 10. The corner may stay odd.
        QTest::newRow("negative size made standard") << QRectF(50, 50, -11, -20) << QRectF(39, 30, 10, 20);
        QTest::newRow("empty grows to 2 × 2") << QRectF(3, 4, 0, 0) << QRectF(3, 4, 2, 2);
    }
    void evenRectangles()
    {
        QFETCH(QRectF, rect);
        QFETCH(QRectF, even);
        QCOMPARE(VideoEdits::even(rect), even);
    }

    // Stamps also end up in the names of stills, as stillsInTimeOrder() shows. A time below zero
    // reads as zero.
    void stamps_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("stamp");
        QTest::newRow("zero") << 0.0 << "0.0s";
        QTest::newRow("negative as zero") << -4.0 << "0.0s";
        QTest::newRow("under a minute") << 1.5 << "1.5s";
        QTest::newRow("minutes") << 75.5 << "1m15.5s";
        // 125 s is 2 minutes and 5 s. Once there are minutes the seconds have two digits before
        // the point, so 5 becomes 05.0.
        QTest::newRow("padded seconds") << 125.0 << "2m05.0s";
    }
    void stamps()
    {
        QFETCH(double, seconds);
        QFETCH(QString, stamp);
        QCOMPARE(VideoEdits::stamp(seconds), stamp);
    }

    // The bytes column is the size of the source, which matters to the reduce row; the preset and
    // size rows pass 0.
    void plans_data()
    {
        using C = VideoEdits::Compression;
        QTest::addColumn<C>("choice");
        QTest::addColumn<double>("bytes");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<double>("shortSide");
        QTest::addColumn<double>("side");
        QTest::addColumn<double>("bitrate");
        QTest::addColumn<double>("estimate"); // 0: not checked
        // The preset does not enlarge: the side is the smaller of 1080 and 720. The bitrate grows
        // with the square of the side, so the next row is 1.5 × 1.5 = 2.25 times this one.
        QTest::newRow("1080 preset of a 720 video") << C::preset(1080) << 0.0 << 60.0 << 720.0 << 720.0 << 1'935'360.0 << 0.0;
        QTest::newRow("1080 preset of a 1080 video") << C::preset(1080) << 0.0 << 60.0 << 1080.0 << 1080.0 << 4'354'560.0 << 0.0;
        // By the same square rule a side of 240 would get 1,935,360 / 9 = 215,040, which is raised
        // to the least preset rate of 600,000.
        QTest::newRow("240 preset: the floor") << C::preset(240) << 0.0 << 60.0 << 1080.0 << 240.0 << 600'000.0 << 0.0;
        // 80,000,000 bits over 60 s are 1,333,333 a second. Taking 97 % and then 128,000 for the
        // sound leaves about 1,165,333 for the picture, and the side goes down to 720.
        QTest::newRow("10 MB over a minute") << C::size(10'000'000) << 0.0 << 60.0 << 1080.0 << 720.0
                                             << 10'000'000 * 8 / 60.0 * 0.97 - 128'000 << 10'000'000.0;
        // Half of 20 MB is 10 MB, so the plan must equal that of the row before.
        QTest::newRow("halving 20 MB") << C::reduce(0.5) << 20'000'000.0 << 60.0 << 1080.0 << 720.0
                                       << 10'000'000 * 8 / 60.0 * 0.97 - 128'000 << 10'000'000.0;
        // 97 % of 800,000 bits over 60 s is about 12,933 a second, less than the sound alone. The
        // picture gets the least rate of 150,000, and the estimate gives the size that results,
        // about 2.15 MB, not the 100,000 bytes asked for.
        QTest::newRow("too small for the sound") << C::size(100'000) << 0.0 << 60.0 << 1080.0 << 480.0 << 150'000.0
                                                 << 60 * 278'000 * 0.125 / 0.97;
        // Counting zero as 0.1 s avoids a division by zero: 8,000,000 / 0.1 × 0.97 - 128,000 =
        // 77,472,000.
        QTest::newRow("no length counts as 0.1 s") << C::size(1'000'000) << 0.0 << 0.0 << 1080.0 << 1080.0
                                                   << 1'000'000 * 8 / 0.1 * 0.97 - 128'000 << 1'000'000.0;
    }
    void plans()
    {
        QFETCH(VideoEdits::Compression, choice);
        QFETCH(double, bytes);
        QFETCH(double, seconds);
        QFETCH(double, shortSide);
        QFETCH(double, side);
        QFETCH(double, bitrate);
        QFETCH(double, estimate);
        const VideoEdits::Plan plan = VideoEdits::plan(choice, bytes, seconds, shortSide);
        QCOMPARE(plan.shortSide, side);
        // The expected rates are worked out in doubles as well, so a margin of a thousandth of a
        // bit covers the rounding.
        QVERIFY2(qAbs(plan.bitrate - bitrate) < 1e-3, qPrintable(QString::number(plan.bitrate, 'f', 3)));
        if (estimate > 0)
            QVERIFY2(qAbs(plan.estimate - estimate) < 1, qPrintable(QString::number(plan.estimate, 'f', 1)));
    }

    // The style comes from a number, and one past the last style gives no value instead of some
    // default.
    void styles()
    {
        QCOMPARE(VideoEdits::style(0), VideoEdits::Style::solid);
        QCOMPARE(VideoEdits::style(1), VideoEdits::Style::blur);
        QVERIFY(!VideoEdits::style(2));
    }

    void sizes()
    {
        QCOMPARE(VideoEdits::displaySize(m_files.get("clip.mp4")), QSize(320, 240));
        // The size is the one seen after the film's rotation is applied, so width and height are
        // swapped against the other clip.
        QCOMPARE(VideoEdits::displaySize(m_files.get("rotated.mp4")), QSize(240, 320));
        QVERIFY(!VideoEdits::displaySize(m_files.get("tone.m4a")));
        // Without a picture there is nothing to crop, so no composition comes back and callers
        // have to check for that.
        QVERIFY(!VideoEdits::cropping(m_files.get("tone.m4a"), QRectF(0, 0, 10, 10)));
    }

    // A red box from 0.5 s to 1 s in the lower-left quarter (y up): there in those frames only.
    void redactionBlanksItsBoxInItsFramesOnly()
    {
        const QString clip = m_files.get("clip.mp4");
        const VideoEdits::Redaction box{QRectF(0, 0, 160, 120), 0.5, 1.0};
        const auto composition = VideoEdits::redacting(clip, {box}, VideoEdits::Style::solid, Qt::red);
        QVERIFY(composition);
        QCOMPARE(composition->size, QSize(320, 240));
        const QString target = m_out.filePath("redacted.mp4");
        QVERIFY(VideoEdits::exportComposition(clip, target, *composition));
        VideoReader reader(target);
        QVERIFY(reader.isValid());
        // Encoding shifts colours a little, so red is judged by limits and not by equality. The
        // frame is used unchecked, so the times asked for must lie within the film.
        auto redAt = [&](double seconds, QPoint point) {
            const QColor colour = reader.frameAt(seconds)->image.pixelColor(point);
            return colour.red() > 200 && colour.green() < 60 && colour.blue() < 60;
        };
        // Image y runs down: the lower-left quarter is x < 160, y ≥ 120.
        const QPoint inside(80, 180);
        const QPoint outside(240, 60);
        QVERIFY(!redAt(0.3, inside));
        // The start belongs to the span: the frame at 0.5 is covered already. The end does not, so
        // the frame at 1.0 further down is clear again.
        QVERIFY(redAt(0.5, inside));
        QVERIFY(redAt(0.95, inside));
        QVERIFY(!redAt(0.95, outside));
        QVERIFY(!redAt(1.0, inside));
        QVERIFY(!redAt(1.5, inside));
    }

    void blurBoxesBlurTheUntouchedFrame()
    {
        const QString clip = m_files.get("clip.mp4");
        // A black picture with one white column at x = 160, which both boxes cover. It is not
        // encoded, so exact comparison is possible.
        QImage frame(320, 240, QImage::Format_ARGB32);
        frame.fill(Qt::black);
        for (int y = 0; y < 240; ++y)
            frame.setPixelColor(160, y, Qt::white);
        // Two overlapping boxes (y up): the second, drawn last, is the untouched frame blurred, not the first
        // box blurred again.
        const VideoEdits::Redaction wide{QRectF(100, 0, 120, 240), 0, 1};
        // Lies wholly inside the wide box. Had it been blurred from the picture as already drawn,
        // its pixels would come from a stripe that was spread out before.
        const VideoEdits::Redaction narrow{QRectF(140, 100, 40, 40), 0, 1};
        const auto composition = VideoEdits::redacting(clip, {wide, narrow}, VideoEdits::Style::blur, Qt::black);
        QVERIFY(composition);
        const QImage out = composition->frame(frame, 0.5);
        const QRect narrowBox(140, 100, 40, 40); // y 100…140 up is 100…140 down in a 240-high picture
        // The strength follows the box but does not fall below 8. For 40 × 40 the three values are
        // 8, 4.8 and 14, so 14 is used.
        const double sigma = std::max({8.0, 0.12 * 40, 0.35 * 40});
        QCOMPARE(out.copy(narrowBox), VideoEdits::blurred(frame, narrowBox, sigma));
        // The stripe spread out: no pure white, lighter neighbours, black far away.
        QVERIFY(qGray(out.pixel(160, 20)) < 255);
        QVERIFY(qGray(out.pixel(161, 20)) > 0);
        // x = 10 lies left of the wide box, which starts at 100, so the pixel keeps its black.
        QCOMPARE(qGray(out.pixel(10, 20)), 0);
        // Outside its time span and with no boxes the frame is the source.
        QCOMPARE(composition->frame(frame, 1.0), frame);
        // An empty list of boxes still gives a composition, one that changes nothing.
        QCOMPARE(VideoEdits::redacting(clip, {}, VideoEdits::Style::blur, Qt::black)->frame(frame, 0.5), frame);
        // A uniform picture stays uniform: the edges are extended, not darkened.
        QImage grey(20, 20, QImage::Format_ARGB32);
        grey.fill(QColor(100, 100, 100));
        // With a strength of 10 on a picture 20 wide, much of what is averaged at a corner lies
        // outside the picture, which makes any darkening there plain to see.
        const QImage still = VideoEdits::blurred(grey, QRect(0, 0, 20, 20), 10);
        QCOMPARE(still.pixelColor(0, 0), QColor(100, 100, 100));
        QCOMPARE(still.pixelColor(19, 19), QColor(100, 100, 100));
    }

    void cropsToAnEvenBox()
    {
        const QString clip = m_files.get("clip.mp4");
        // The box is made even as in evenRectangles(): the corner goes to 10, 20 and the sides 101
        // and 61 become 100 and 60.
        const auto composition = VideoEdits::cropping(clip, QRectF(10.5, 20.5, 101, 61));
        QVERIFY(composition);
        QCOMPARE(composition->size, QSize(100, 60));
        const QString target = m_out.filePath("cropped.mp4");
        QVERIFY(VideoEdits::exportComposition(clip, target, *composition));
        const auto probe = fixtures::probe(target);
        QVERIFY(probe);
        QCOMPARE(probe->size, QSize(100, 60));
        // The export crops the picture but must carry the sound along.
        QCOMPARE(probe->audioCodec, QString("aac"));
        // The crop of the upright picture keeps no rotation.
        const auto turned = VideoEdits::cropping(m_files.get("rotated.mp4"), QRectF(0, 0, 240, 100));
        QVERIFY(VideoEdits::exportComposition(m_files.get("rotated.mp4"), m_out.filePath("turned.mp4"), *turned));
        QCOMPARE(fixtures::probe(m_out.filePath("turned.mp4"))->size, QSize(240, 100));
        // The pixels are already upright in the export. If the source's rotation were kept as
        // well, a player would turn the picture a second time.
        QCOMPARE(fixtures::probe(m_out.filePath("turned.mp4"))->rotation, 0);
    }

    void stillsInTimeOrder()
    {
        QTemporaryDir dir;
        QList<double> progress;
        QStringList suffixes;
        // The times are given out of order on purpose. The naming callback is asked once for each
        // still, in time order, and decides where that file goes.
        const QStringList files = VideoEdits::frames(
            m_files.get("clip.mp4"), {1.5, 0.5, 1.0},
            [&](const QString &suffix) {
                suffixes << suffix;
                return dir.filePath(QStringLiteral("Clip (%1).png").arg(suffix));
            },
            [&](double f) { progress << f; });
        QCOMPARE(suffixes, (QStringList{"at 0.5s", "at 1.0s", "at 1.5s"}));
        QCOMPARE(files.size(), 3);
        // Progress is told after each still as the share done, so the last call is exactly 1.
        QCOMPARE(progress, (QList<double>{1 / 3.0, 2 / 3.0, 1.0}));
        QCOMPARE(QImage(files[0]).size(), QSize(320, 240));
        // No file may be left whose name is the still's own with ".sb-" after it, just the
        // finished picture.
        QVERIFY(fixtures::entries(dir.path(), "Clip (at 0.5s).png.sb-").isEmpty());
        // No times give an empty list, not an error.
        QVERIFY(VideoEdits::frames(m_files.get("clip.mp4"), {}, [&](const QString &) { return QString(); }).isEmpty());
    }

    // A part of a movie, cut on exact frames, with its sound.
    void partOfAMovie()
    {
        const QString clip = m_files.get("clip.mp4");
        const QString target = m_out.filePath("part.mp4");
        Transcode::Plan plan;
        // Start and end in seconds, so 1.0 s is kept.
        plan.range = {0.5, 1.5};
        Media::Progress none;
        Media::Stop never;
        Job job(none, never);
        QCOMPARE(Transcode::run(clip, target, plan, job), Transcode::Result::done);
        const auto probe = fixtures::probe(target, true);
        QVERIFY(probe);
        // One second of this clip is exactly 30 frames; a cut moved to a key frame or including
        // the frame at the end would change the count.
        QCOMPARE(probe->frames, 30);
        QVERIFY2(qAbs(probe->duration - 1.0) < 0.05, qPrintable(QString::number(probe->duration)));
        QCOMPARE(probe->audioCodec, QString("aac"));
        VideoReader source(clip);
        VideoReader part(target);
        const QImage expected = source.frameAt(0.5)->image;
        const QImage first = part.frameAt(0)->image;
        // Times in the part start again at 0 and do not carry on from 0.5.
        QCOMPARE(part.frameAt(0)->time, 0.0);
        // Encoded again: alike, not equal; and unlike the frame a second later.
        auto distance = [](const QImage &a, const QImage &b) {
            // Adds up the grey differences of one pixel in eight, across and down: 40 × 30 = 1200
            // samples for 320 × 240. The second picture must be at least as large as the first.
            qint64 sum = 0;
            for (int y = 0; y < a.height(); y += 8)
                for (int x = 0; x < a.width(); x += 8)
                    sum += qAbs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
            return sum;
        };
        // The first frame must be more than four times nearer to the source's frame at 0.5 than to
        // the one at 1.0, which leaves room for encoding losses but not for a wrong start.
        QVERIFY(distance(first, expected) * 4 < distance(first, source.frameAt(1.0)->image));
    }

    void picturesIntoAMovie()
    {
        const QString target = m_out.filePath("slides.mp4");
        // An odd width is taken down to the even 320. Each picture stays for 1.5 s, so two of them
        // give the 3 s checked below.
        PictureVideo video(target, QSize(321, 240), 1.5);
        QVERIFY(video.isValid());
        // Twice as wide as the film: fitted it becomes 320 × 120 and covers rows 60 to 180, so row
        // 10 lies in the black bar.
        QImage red(640, 240, QImage::Format_RGB32);
        red.fill(Qt::red);
        QImage blue(100, 100, QImage::Format_RGB32);
        blue.fill(Qt::blue);
        QVERIFY(video.add(red));
        QVERIFY(video.add(blue));
        // The film is probed after finish() has completed the file.
        QVERIFY(video.finish());
        const auto probe = fixtures::probe(target);
        QVERIFY(probe);
        QCOMPARE(probe->size, QSize(320, 240));
        QVERIFY2(qAbs(probe->duration - 3.0) < 0.05, qPrintable(QString::number(probe->duration)));
        VideoReader reader(target);
        // 1.4 and 2.9 lie just before the ends of the two pictures, at 1.5 and 3.0, so each is
        // shown to last its full time.
        const QColor first = reader.frameAt(1.4)->image.pixelColor(160, 120);
        const QColor second = reader.frameAt(2.9)->image.pixelColor(160, 120);
        QVERIFY(first.red() > 200 && first.blue() < 60);
        QVERIFY(second.blue() > 200 && second.red() < 60);
        // Fitted and centred: black above and below the wide red picture.
        QVERIFY(reader.frameAt(0)->image.pixelColor(160, 10).red() < 60);
    }
};

ONDREL_TEST(VideoEditsTest)
#include "tst_videoedits.moc"
