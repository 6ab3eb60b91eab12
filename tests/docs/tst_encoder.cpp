// The films' encoder in this process: what a film holds (frames, times, colours, the index at the front),
// the sizes it refuses, and a film of no frames.
#include "testrunner.h"

#include "backends/media/frameencoder.h"
#include "backends/media/videoreader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class EncoderTest final : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    // Frames of either 32-bit order go in as they are; the film plays them at 60 a second, one frame each,
    // and a player finds the index before the pictures.
    void filmOfFrames()
    {
        const QString path = m_dir.filePath(QStringLiteral("film.mp4"));
        FrameEncoder encoder;
        QVERIFY(!encoder.start(QSize(64, 48), path));
        const QList<QColor> colours{Qt::red, Qt::red, Qt::green, Qt::blue, Qt::white};
        for (int i = 0; i < colours.size(); ++i) {
            QImage frame(64, 48, i % 2 ? QImage::Format_RGBA8888_Premultiplied : QImage::Format_ARGB32_Premultiplied);
            frame.fill(colours[i]);
            QVERIFY2(encoder.write(frame), qPrintable(encoder.error()));
        }
        QCOMPARE(encoder.finish(), std::nullopt);

        VideoReader reader(path);
        QVERIFY(reader.isValid());
        QCOMPARE(reader.displaySize(), QSize(64, 48));
        QVERIFY(qAbs(reader.frameRate() - 60) < 0.01);
        QVERIFY2(qAbs(reader.duration() - 5 / 60.0) < 1e-3, qPrintable(QString::number(reader.duration())));
        for (int i = 0; i < colours.size(); ++i) {
            const std::optional<VideoReader::Frame> frame = reader.next();
            QVERIFY(frame);
            QVERIFY(qAbs(frame->time - i / 60.0) < 1e-3);
            const QColor got = frame->image.pixelColor(32, 24);
            QVERIFY2(qAbs(got.red() - colours[i].red()) < 12 && qAbs(got.green() - colours[i].green()) < 12
                         && qAbs(got.blue() - colours[i].blue()) < 12,
                     qPrintable(QStringLiteral("frame %1: %2").arg(i).arg(got.name())));
        }
        QVERIFY(!reader.next());

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.indexOf("moov") >= 0 && bytes.indexOf("moov") < bytes.indexOf("mdat"));
    }

    void refusals()
    {
        const QString path = m_dir.filePath(QStringLiteral("refused.mp4"));
        // 4:2:0 halves both sides: odd ones are refused before anything is written.
        FrameEncoder odd;
        QVERIFY(odd.start(QSize(65, 48), path));
        QVERIFY(!QFile::exists(path));
        QVERIFY(!odd.write(QImage(65, 48, QImage::Format_ARGB32)));

        // No folder to write in.
        FrameEncoder nowhere;
        QVERIFY(nowhere.start(QSize(64, 48), m_dir.filePath(QStringLiteral("missing/film.mp4"))));

        // A frame of another size is refused and the film goes on; a film that never got a frame fails.
        FrameEncoder encoder;
        QVERIFY(!encoder.start(QSize(64, 48), path));
        QVERIFY(!encoder.write(QImage(10, 10, QImage::Format_RGBA8888)));
        QVERIFY(encoder.error().contains(QStringLiteral("10×10")));
        QVERIFY(encoder.finish());
    }
};
ONDREL_TEST(EncoderTest)

#include "tst_encoder.moc"
