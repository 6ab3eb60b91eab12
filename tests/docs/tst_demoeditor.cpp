// The demo editor: reading the take, the launch cut's moments, the virtual camera and the film it writes,
// over a fake movie and a fake encoder.
#include "docs/democamera.h"
#include "docs/demoeditor.h"
#include "temphome.h"
#include "testrunner.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

using DemoCamera::Part;

QJsonObject key(double t, int code, bool down = true)
{
    return {{QStringLiteral("t"), t}, {QStringLiteral("key"), code}, {QStringLiteral("down"), down}};
}
QJsonObject pointer(double t, int type, double x = 0, double y = 0)
{
    return {{QStringLiteral("t"), t}, {QStringLiteral("type"), type}, {QStringLiteral("x"), x}, {QStringLiteral("y"), y}};
}

// A movie of 192 × 108 pixel pictures `step` seconds apart, each filled with the colour the test names.
class FakeFrames final : public DemoEditor::Recording {
public:
    QList<QColor> colours;
    double step = 1.0 / 60;
    qsizetype at = 0;
    std::optional<double> duration() override { return colours.size() * step; }
    std::optional<Frame> next() override
    {
        if (at >= colours.size())
            return std::nullopt;
        QImage image(192, 108, QImage::Format_RGBA8888);
        image.fill(colours[at]);
        return Frame{image, double(at++) * step};
    }
};

// What the encoder was given, kept by the test.
struct Encoded {
    QSize size;
    QList<QRgb> centres; // the centre pixel of every frame written
};

class FakeEncoder final : public DemoEditor::Film {
public:
    Encoded *into = nullptr;
    bool fails = false;
    std::optional<QString> start(QSize size, const QString &) override
    {
        into->size = size;
        return std::nullopt;
    }
    bool write(const QImage &frame) override
    {
        into->centres << frame.pixel(frame.width() / 2, frame.height() / 2);
        return true;
    }
    bool finish() override { return !fails; }
};

struct Edit {
    TempHome home;
    QString out;
    Encoded encoded;
    Encoded *encoder = &encoded;
    QList<QColor> colours;
    double step = 1.0 / 60;
    bool encoderFails = false;
    // The take folders (in the home) that get the log, and the folder the editor is given.
    QStringList takes{QStringLiteral("take")};
    QString given = QStringLiteral("take");
    QString opened; // the movie the editor opened

    int run(const QJsonObject &log, bool portrait = false, bool launch = false, bool writeLog = true)
    {
        for (const QString &take : takes) {
            QDir().mkpath(home.filePath(take));
            if (writeLog) {
                QFile f(home.filePath(take + QStringLiteral("/log.json")));
                f.open(QIODevice::WriteOnly);
                f.write(QJsonDocument(log).toJson());
            }
        }
        DemoEditor::Media media;
        media.open = [this](const QString &movie) {
            opened = movie;
            auto f = std::make_unique<FakeFrames>();
            f->colours = colours;
            f->step = step;
            return f;
        };
        media.encoder = [this] {
            auto e = std::make_unique<FakeEncoder>();
            e->fails = encoderFails;
            e->into = &encoded;
            return e;
        };
        media.endCard = [](bool dark) {
            QImage card(384, 216, QImage::Format_RGBA8888);
            card.fill(dark ? Qt::white : Qt::blue);
            return card;
        };
        media.out = [this](const QString &text) { out += text; };
        return DemoEditor::edit(home.filePath(given), home.filePath(QStringLiteral("film.mp4")), portrait, launch, media);
    }
};

QJsonObject takeLog(QJsonArray events = {})
{
    return {{QStringLiteral("screen"), QJsonArray{192, 108}}, {QStringLiteral("scale"), 1}, {QStringLiteral("dark"), true},
            {QStringLiteral("events"), events}};
}

} // namespace

class EditorTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void unreadableLogs_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("not JSON") << QByteArray("{");
        QTest::newRow("no screen") << QByteArray(R"({"events": []})");
        QTest::newRow("one number") << QByteArray(R"({"screen": [1920], "events": []})");
        QTest::newRow("not finite") << QByteArray(R"({"screen": [1e400, 1080], "events": []})");
        QTest::newRow("events not objects") << QByteArray(R"({"screen": [1920, 1080], "events": [1]})");
    }
    void unreadableLogs()
    {
        QFETCH(QByteArray, json);
        QVERIFY(!DemoCamera::read(json));
    }

    void eventsAreReadCarefully()
    {
        const std::optional<DemoCamera::Log> log = DemoCamera::read(R"({"screen": [1920, 1080], "events": [
            {"t": 1, "x": 10, "y": 20, "type": 5},
            {"x": 1, "y": 1},
            {"t": 2, "camera": "settings", "frame": [1, 2, 3]},
            {"t": 3, "camera": "follow", "zoom": -2},
            {"t": 4, "camera": "settings", "zoom": 1, "frame": [10, 20, 600, 400, 9]}]})");
        QVERIFY(log);
        QVERIFY(log->dark);
        QCOMPARE(log->samples.size(), 1);
        QCOMPARE(log->shots.size(), 3);
        QVERIFY(!log->shots[0].frame);
        QCOMPARE(log->shots[1].zoom, 1.0);
        QCOMPARE(log->shots[2].frame, geo::Rect(10, 20, 600, 400));
    }

    void launchParts_data()
    {
        QTest::addColumn<QJsonArray>("events");
        QTest::addColumn<QString>("line");
        QTest::newRow("nothing") << QJsonArray{pointer(1, 5)} << QStringLiteral("parts: ");
        QTest::newRow("all five") << QJsonArray{key(2, 49), key(10, 49), pointer(11, 1), pointer(12, 2), pointer(20, 25),
                                                pointer(21, 26), pointer(30, 3), key(31, 36), pointer(35, 1), pointer(36, 2)}
                                  << QStringLiteral("parts: 1.5\u20136.9, 9.7\u201312.3, 19.7\u201322.1, 29.3\u201333.5, 34.7\u201337.5");
        // The button went up long before it went down: that part is left out.
        QTest::newRow("an upside-down part") << QJsonArray{pointer(5, 26), pointer(20, 25)} << QStringLiteral("parts: ");
        QTest::newRow("events without a time") << QJsonArray{QJsonObject{{QStringLiteral("key"), 49}, {QStringLiteral("down"), true}}}
                                               << QStringLiteral("parts: ");
    }
    void launchParts()
    {
        QFETCH(QJsonArray, events);
        QFETCH(QString, line);
        QCOMPARE(DemoCamera::partsLine(DemoCamera::launchParts(events)), line);
    }

    void camera()
    {
        DemoCamera::Log log;
        log.sw = 1920;
        log.sh = 1080;
        log.samples = {{1.0, {100, 100}}, {2.0, {960, 540}}};
        log.shots = {{3.0, QStringLiteral("follow"), 2, std::nullopt},
                     {5.0, QStringLiteral("settings"), 1, geo::Rect(660, 340, 600, 400)},
                     {7.0, QStringLiteral("settings"), 1, std::nullopt}};
        const DemoCamera::Framing f(log, 16.0 / 9.0);
        QCOMPARE(f.target(0), geo::Rect(0, 0, 1920, 1080));
        // A cue counts 0.25 s before its time, and aims 0.15 s ahead at the last sample before then.
        QCOMPARE(f.target(2.8), geo::Rect(480, 270, 960, 540));
        QCOMPARE(f.pointerAt(1.99), geo::Point(100, 100));
        QCOMPARE(f.pointerAt(0.5), geo::Point(100, 100));
        const geo::Rect settings = f.target(5);
        QCOMPARE(settings.height(), 500.0);
        QCOMPARE(qRound(settings.width() * 10), 8889);
        QCOMPARE(settings.center(), geo::Point(960, 540));
        QCOMPARE(f.target(7), f.wide());
        // Near an edge the framing is pushed back inside the screen.
        QCOMPARE(f.clamp(geo::Rect(-100, 900, 960, 540)), geo::Rect(0, 540, 960, 540));
        // One frame of smoothing: the width by 1 − e^(−2/60), the centre by 1 − e^(−3.125/60).
        const geo::Rect grow = f.smooth(geo::Rect(480, 270, 960, 540), f.wide());
        QCOMPARE(qRound(grow.width() * 1000), qRound((960 + 960 * 0.0327838995179941) * 1000));
        const geo::Rect next = f.smooth(geo::Rect(480, 270, 960, 540), geo::Rect(0, 0, 960, 540));
        QCOMPARE(qRound(next.midX() * 1000), qRound((960 - 480 * 0.0507502405998248) * 1000));
        QCOMPARE(qRound(next.midY() * 1000), qRound((540 - 270 * 0.0507502405998248) * 1000));
        // In portrait the wide framing is as high as the screen allows.
        const DemoCamera::Framing portrait(log, 1080.0 / 1350.0);
        QCOMPARE(portrait.wide().height(), 1080.0);
        QCOMPARE(portrait.wide().width(), 864.0);
    }

    void blackFrames()
    {
        QImage black(64, 36, QImage::Format_RGBA8888);
        black.fill(QColor(11, 11, 11));
        QVERIFY(DemoEditor::isBlack(black));
        black.fill(QColor(13, 12, 12));
        QVERIFY(!DemoEditor::isBlack(black));
    }

    void filmWithEndCard()
    {
        Edit e;
        // The first frame is black and shown; a later black frame is replaced by the last good one.
        e.colours = {Qt::black, Qt::red, Qt::black, Qt::green};
        QCOMPARE(e.run(takeLog()), 0);
        QCOMPARE(e.encoder->size, QSize(1920, 1080));
        QCOMPARE(e.encoder->centres.size(), 4 + 156);
        QCOMPARE(e.encoder->centres.mid(0, 4), (QList<QRgb>{qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0)}));
        // The card fades in over 27 frames, then stays (the dark card here is white).
        QCOMPARE(e.encoder->centres.last(), qRgb(255, 255, 255));
        QVERIFY(qRed(e.encoder->centres[4 + 13]) > 100 && qRed(e.encoder->centres[4 + 13]) < 160);
        QVERIFY(e.out.startsWith(QStringLiteral("0s ")));
        QVERIFY(e.out.endsWith(QStringLiteral("\nwrote ") + e.home.filePath(QStringLiteral("film.mp4")) + u'\n'));
    }

    void slowerRecording()
    {
        // A picture every 1/30 s stands for two film frames; the film lasts as long as the recording.
        Edit e;
        e.colours = {Qt::red, Qt::green, Qt::blue};
        e.step = 1.0 / 30;
        QCOMPARE(e.run(takeLog()), 0);
        QCOMPARE(e.encoder->centres.mid(0, 6), (QList<QRgb>{qRgb(255, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 255, 0),
                                                           qRgb(0, 0, 255), qRgb(0, 0, 255)}));
        QCOMPARE(e.encoder->centres.size(), 6 + 156);
    }

    void launchCutWithoutMoments()
    {
        Edit e;
        e.colours = {Qt::red, Qt::red};
        QCOMPARE(e.run(takeLog(), true, true), 0);
        QCOMPARE(e.encoder->size, QSize(1080, 1350));
        QCOMPARE(e.encoder->centres.size(), 138);
        QVERIFY(e.out.startsWith(QStringLiteral("parts: \n")));
    }

    void failures()
    {
        Edit missing;
        QCOMPARE(missing.run({}, false, false, false), 1);
        QVERIFY(missing.out.startsWith(QStringLiteral("No log.json in ")));

        Edit empty;
        empty.takes = {QStringLiteral("run/dark")};
        empty.given = QStringLiteral("run");
        QCOMPARE(empty.run({}, false, false, false), 1);
        QCOMPARE(empty.out, QStringLiteral("No log.json in ") + empty.home.filePath(QStringLiteral("run")) + u'\n');

        Edit broken;
        broken.colours = {Qt::red};
        broken.encoderFails = true;
        QCOMPARE(broken.run(takeLog()), 1);
        QVERIFY(!broken.out.contains(QStringLiteral("wrote")));
    }

    // The folder given to the recorder holds one take folder per appearance: with one take the editor takes
    // it, with several it names them and edits none.
    void recordingFolder()
    {
        Edit one;
        one.colours = {Qt::red};
        one.takes = {QStringLiteral("run/light")};
        one.given = QStringLiteral("run");
        QCOMPARE(one.run(takeLog()), 0);
        const QString take = one.home.filePath(QStringLiteral("run/light"));
        QVERIFY2(one.out.startsWith(QStringLiteral("Editing the take in ") + take + u'\n'), qPrintable(one.out));
        QCOMPARE(one.opened, take + QStringLiteral("/screen.mov"));
        QCOMPARE(one.encoder->centres.size(), 1 + 156);

        Edit two;
        two.colours = {Qt::red};
        two.takes = {QStringLiteral("run/light"), QStringLiteral("run/dark")};
        two.given = QStringLiteral("run");
        QCOMPARE(two.run(takeLog()), 1);
        QVERIFY2(two.out.contains(QStringLiteral("2 takes (dark, light)")), qPrintable(two.out));
        QVERIFY(two.opened.isEmpty());
        QVERIFY(two.encoder->centres.isEmpty());
    }
};

ONDREL_TEST(EditorTest)
#include "tst_demoeditor.moc"
