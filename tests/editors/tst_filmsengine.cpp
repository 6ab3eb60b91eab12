// The editors' side of the film engine: what they do is asked of Films::engine(), so a scripted engine stands in
// for FFmpeg, and a process that installed none fails every film without a crash.
#include "backends/media/films.h"
#include "editors/exportsession.h"
#include "editors/videoedits.h"
#include "platform/registry.h"
#include "testrunner.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

// Frames of one colour per whole second: red, green, blue, then the last one for later times.
class ScriptedFrames final : public Films::Frames {
public:
    bool isValid() const override { return true; }
    double duration() const override { return 3; }
    double frameRate() const override { return 1; }
    QSize displaySize() const override { return {8, 6}; }
    void setBound(const QSize &) override {}
    std::optional<Frame> seek(double seconds, const std::function<void(const Frame &)> &, const Interrupt &) override
    {
        static const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
        const int at = std::clamp(int(seconds), 0, 2);
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(colours[at]);
        m_time = at;
        return Frame{image, double(at)};
    }
    std::optional<Frame> next(bool) override { return std::nullopt; }
    std::optional<Frame> previous() override { return std::nullopt; }
    std::optional<Frame> current() override { return std::nullopt; }
    std::optional<double> time() const override { return m_time; }

private:
    std::optional<double> m_time;
};

// A film with a picture and a sound; transcodes write `bytes` and record their plan, stream copies fail.
class ScriptedFilms final : public Films::Engine {
public:
    QByteArray bytes = "encoded";
    std::optional<Transcode::Plan> plan;
    int remuxes = 0;

    std::optional<MediaProbe::Info> probe(const QString &) override
    {
        MediaProbe::Info info;
        info.duration = 3;
        MediaProbe::Video video;
        video.naturalSize = {8, 6};
        info.videos << video;
        info.audios << MediaProbe::Audio{};
        return info;
    }
    std::unique_ptr<Films::Frames> frames(const QString &) override { return std::make_unique<ScriptedFrames>(); }
    std::unique_ptr<Films::Sound> sound(const QString &, int, int) override { return nullptr; }
    Remux::Result remux(const QString &, const QString &, const Remux::Options &, const Media::Progress &,
                        const Media::Stop &) override
    {
        ++remuxes;
        return Remux::Result::failed;
    }
    Transcode::Result transcode(const QString &, const QString &output, const Transcode::Plan &asked,
                                const Media::Progress &, const Media::Stop &) override
    {
        plan = asked;
        QFile file(output);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() ? Transcode::Result::done
                                                                                      : Transcode::Result::failed;
    }
};

} // namespace

class FilmsEngineTest final : public QObject {
    Q_OBJECT

private slots:
    // No engine installed: every film reads as nothing and every write fails.
    void withoutAnEngineEverythingFails()
    {
        QTemporaryDir dir;
        const QString film = dir.filePath(QStringLiteral("film.mp4"));
        QVERIFY(!Films::engine().probe(film));
        QVERIFY(!Films::engine().frames(film)->isValid());
        QVERIFY(!Films::engine().sound(film, 48000, 2)->isValid());
        QCOMPARE(Films::engine().transcode(film, dir.filePath(QStringLiteral("out.mp4")), {}, {}, {}),
                 Transcode::Result::failed);
        QVERIFY(!VideoEdits::displaySize(film));
        QVERIFY(!MediaExportSession::make(film, ExportSession::Preset::highestQuality));
    }

    // A trimmed, sped-up export asks the engine for the part and the speed, and its output lands whole at
    // the destination.
    void exportsAskTheEngine()
    {
        auto scripted = std::make_unique<ScriptedFilms>();
        ScriptedFilms &films = *scripted;
        const platform::ScopedService<Films::Engine> guard(std::move(scripted));
        QTemporaryDir dir;
        const QString output = dir.filePath(QStringLiteral("part.mov"));
        std::unique_ptr<ExportSession> session =
            MediaExportSession::make(dir.filePath(QStringLiteral("film.mov")), ExportSession::Preset::highestQuality);
        QVERIFY(session);
        session->speed = 2;
        std::optional<bool> completed;
        session->start({dir.filePath(QStringLiteral("film.mov")), output, ContainerType::mov, TimeRange{1, 0.5}},
                       [&](bool ok) { completed = ok; });
        QTRY_VERIFY(completed.has_value());
        QVERIFY(*completed);
        QVERIFY(films.plan);
        QCOMPARE(QByteArray(films.plan->format), QByteArray("mov"));
        QVERIFY(films.plan->range == std::pair(1.0, 1.5));
        QCOMPARE(films.plan->speed, 2.0);
        QVERIFY(films.plan->video);
        QFile written(output);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), films.bytes);

        // A stream copy the engine refuses completes with false and leaves nothing behind.
        std::unique_ptr<ExportSession> copy =
            MediaExportSession::make(dir.filePath(QStringLiteral("film.mov")), ExportSession::Preset::passthrough);
        completed.reset();
        const QString copied = dir.filePath(QStringLiteral("copy.mov"));
        copy->start({dir.filePath(QStringLiteral("film.mov")), copied, ContainerType::mov, std::nullopt},
                    [&](bool ok) { completed = ok; });
        QTRY_VERIFY(completed.has_value());
        QVERIFY(!*completed);
        QCOMPARE(films.remuxes, 1);
        QVERIFY(!QFile::exists(copied));
    }

    // Stills are the engine's frames at the asked times, written in time order.
    void stillsAreTheEnginesFrames()
    {
        const platform::ScopedService<Films::Engine> guard(std::make_unique<ScriptedFilms>());
        QTemporaryDir dir;
        int made = 0;
        const QStringList written = VideoEdits::frames(dir.filePath(QStringLiteral("film.mp4")), {2.5, 0.2, 1.0},
                                                       [&](const QString &) {
                                                           return dir.filePath(QStringLiteral("still %1.png").arg(++made));
                                                       });
        QCOMPARE(written.size(), 3);
        const QColor expected[] = {Qt::red, Qt::green, Qt::blue};
        for (int i = 0; i < 3; ++i)
            QCOMPARE(QImage(written[i]).pixelColor(4, 3), expected[i]);
    }
};

ONDREL_TEST(FilmsEngineTest)
#include "tst_filmsengine.moc"
