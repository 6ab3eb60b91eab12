#include "backends/media/films.h"

#include "backends/media/logging.h"
#include "platform/registry.h"

#include <atomic>

namespace Films {

namespace {

// What a process that never installed an engine gets: every film unreadable, every write failed, said once.
class Missing final : public Engine {
public:
    std::optional<MediaProbe::Info> probe(const QString &) override
    {
        missing();
        return std::nullopt;
    }
    std::unique_ptr<Frames> frames(const QString &) override
    {
        missing();
        // An object rather than null, because callers use the result without a null check;
        // isValid() then tells them there is nothing to show.
        return std::make_unique<NoFrames>();
    }
    std::unique_ptr<Sound> sound(const QString &, int, int) override
    {
        missing();
        return std::make_unique<NoSound>();
    }
    Remux::Result remux(const QString &, const QString &, const Remux::Options &, const Media::Progress &,
                        const Media::Stop &) override
    {
        missing();
        return Remux::Result::failed;
    }
    Transcode::Result transcode(const QString &, const QString &, const Transcode::Plan &, const Media::Progress &,
                                const Media::Stop &) override
    {
        missing();
        return Transcode::Result::failed;
    }

private:
    class NoFrames final : public Frames {
    public:
        bool isValid() const override { return false; }
        double duration() const override { return 0; }
        double frameRate() const override { return 0; }
        QSize displaySize() const override { return {}; }
        void setBound(const QSize &) override {}
        std::optional<Frame> seek(double, const std::function<void(const Frame &)> &, const Interrupt &) override
        {
            return std::nullopt;
        }
        std::optional<Frame> next(bool) override { return std::nullopt; }
        std::optional<Frame> previous() override { return std::nullopt; }
        std::optional<Frame> current() override { return std::nullopt; }
        std::optional<double> time() const override { return std::nullopt; }
    };
    class NoSound final : public Sound {
    public:
        bool isValid() const override { return false; }
        bool seek(double) override { return false; }
        // A count of 0 means the end of the sound, so a loop reading until the end stops at once.
        qint64 read(float *, qint64) override { return 0; }
    };

    static void missing()
    {
        static std::atomic<bool> said{false};
        // exchange() returns the old value in one atomic step, so of several threads arriving
        // together just one sees false and logs.
        if (!said.exchange(true))
            qCWarning(lcMedia) << "no film engine was installed in this process: films cannot be read or written";
    }
};

} // namespace

Engine &engine()
{
    // The registry is asked on every call, so an engine installed after a first failed call is
    // used from then on.
    if (Engine *installed = platform::serviceIfInstalled<Engine>())
        return *installed;
    static Missing missing;
    return missing;
}

} // namespace Films
