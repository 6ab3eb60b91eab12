// The raw-frame encoder pipe: ffmpeg's argument list, frames of the wrong size, and a child that stops
// reading, which is reported rather than ending this process.
#include "testrunner.h"

#include "backends/media/frameencoder.h"
#include "platform/pipedchild.h"

#include <QDir>
#include <QTest>

class EncoderTest final : public QObject {
    Q_OBJECT

private slots:
    void argumentList()
    {
        const QString expected = QStringLiteral(
            "-v error -y -f rawvideo -pix_fmt rgba -s 1080x1350 -r 60 -i - -c:v libx264 -preset slow -crf 17 -pix_fmt yuv420p "
            "-movflags +faststart");
        const QStringList args = FrameEncoder::arguments(QSize(1080, 1350), QStringLiteral("out/film.mp4"));
        QCOMPARE(args.mid(0, args.size() - 1).join(' '), expected);
        // The output is absolute and marked as a file, so that no name reads as an option or a protocol.
        QCOMPARE(args.last(), QStringLiteral("file:") + QDir::current().absoluteFilePath(QStringLiteral("out/film.mp4")));
        QCOMPARE(FrameEncoder::arguments(QSize(1920, 1080), QStringLiteral("/a/-b:c")).last(), QStringLiteral("file:/a/-b:c"));
    }

    void childThatStopsReading()
    {
        platform::PipedChild child;
        QVERIFY(!child.start(QStringLiteral("true"), {}));
        // More than a pipe holds: the write must fail once the child is gone.
        const QByteArray frame(8'294'400, '\0');
        QVERIFY(!child.write(frame.constData(), frame.size()));
        QVERIFY(!child.error().isEmpty());
        QCOMPARE(child.finish(), std::optional<int>(0));
    }

    void missingProgram()
    {
        platform::PipedChild child;
        const std::optional<QString> failed = child.start(QStringLiteral("ondrel-no-such-program"), {});
        QVERIFY(failed);
        QVERIFY(!child.started());
    }

    void childReadsEverything()
    {
        platform::PipedChild child;
        // wc reads its whole input (and prints the count) before it exits.
        QVERIFY(!child.start(QStringLiteral("wc"), {QStringLiteral("-c")}));
        const QByteArray data(5'000'000, 'x');
        QVERIFY(child.write(data.constData(), data.size()));
        QCOMPARE(child.finish(), std::optional<int>(0));
    }

    void framesOfTheWrongSizeAreRefused()
    {
        FrameEncoder encoder;
        QVERIFY(!encoder.write(QImage(10, 10, QImage::Format_RGBA8888)));
        QVERIFY(encoder.error().contains(QStringLiteral("10×10")));
    }
};
ONDREL_TEST(EncoderTest)

#include "tst_encoder.moc"
