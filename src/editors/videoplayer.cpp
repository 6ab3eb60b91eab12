#include "editors/videoplayer.h"

#include "backends/media/films.h"
#include "editors/logging.h"
#include "editors/playersound.h"

#include <QMetaObject>

#include <cmath>
#include <system_error>

using SteadyClock = std::chrono::steady_clock;

namespace {
// The longest playback goes without a new picture when decoding falls behind the clock.
constexpr std::chrono::milliseconds longestBlank{250};
// The longest the first picture waits for the bound it is shown at; past it, it is made at full size.
constexpr std::chrono::seconds boundWait{1};
} // namespace

// What the main thread and the decode thread share, under the lock.
struct VideoPlayer::Shared {
    std::mutex lock;
    std::condition_variable wake;
    bool quit = false;
    std::optional<double> seekTo;
    int steps = 0;
    double stepFrom = 0; // where the steps count from: the picture shown when the first of them was made
    bool redraw = false;
    std::optional<QSize> bound;
    quint64 generation = 0; // moves on with every request, so older pictures are not shown
    // Playback: from which movie time, since when, at what rate.
    double rate = 0;
    double playFrom = 0;
    SteadyClock::time_point playStart;
    std::function<SteadyClock::time_point()> clock;
    const PlayerSound *sound = nullptr;

    bool pending() const { return quit || seekTo || steps != 0 || redraw || bound; }
    // The movie time now while playing: what the listener hears when the sound plays, else the clock's.
    double now() const
    {
        if (sound && rate == 1) {
            if (const std::optional<double> heard = sound->heard())
                return *heard;
        }
        return playFrom + std::chrono::duration<double>(clock() - playStart).count() * rate;
    }
};

VideoPlayer::VideoPlayer(const QString &path, bool sound, Clock clock, Sizing sizing)
    : m_path(path), m_clock(clock ? std::move(clock) : Clock([] { return SteadyClock::now(); })),
      m_shared(std::make_shared<Shared>()), m_wantSound(sound), m_sizing(sizing)
{
    m_shared->clock = m_clock;
    try {
        m_thread = std::thread([this] { run(); });
    } catch (const std::system_error &error) {
        // No thread, no pictures: said once the editor listens.
        lost(QStringLiteral("no decode thread could be started (%1)").arg(QString::fromLocal8Bit(error.what())));
    }
}

VideoPlayer::~VideoPlayer()
{
    {
        const std::lock_guard guard(m_shared->lock);
        m_shared->quit = true;
        m_shared->sound = nullptr;
    }
    m_shared->wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    m_sound.reset();
}

double VideoPlayer::currentTime() const
{
    if (m_rate != 0) {
        const std::lock_guard guard(m_shared->lock);
        return std::clamp(m_shared->now(), 0.0, std::max(0.0, m_duration));
    }
    return m_imageTime;
}

void VideoPlayer::setRate(double rate)
{
    if (!(rate >= 0) || !std::isfinite(rate))
        rate = 0;
    if (rate == m_rate || !m_hasItem)
        return;
    // Playing from the end starts over.
    const double frame = m_frameRate > 0 ? 1 / m_frameRate : 1.0 / 30;
    double from = m_imageTime;
    if (rate > 0 && m_duration > 0 && from >= m_duration - frame * 1.5) {
        from = 0;
        seek(0);
    }
    m_rate = rate;
    m_stepBase.reset();
    {
        const std::lock_guard guard(m_shared->lock);
        ++m_shared->generation;
        m_shared->rate = rate;
        m_shared->playFrom = from;
        m_shared->playStart = m_clock();
        m_shared->sound = rate == 1 ? m_sound.get() : nullptr;
    }
    if (rate > 0) {
        m_shown = 0;
        m_dropped = 0;
    }
    if (m_sound) {
        if (rate == 1)
            m_sound->start(from);
        else
            m_sound->stop();
    }
    m_shared->wake.notify_all();
    emit rateChanged();
}

void VideoPlayer::seek(double seconds)
{
    const double target = std::clamp(std::isfinite(seconds) ? seconds : 0.0, 0.0, std::max(0.0, m_duration));
    {
        const std::lock_guard guard(m_shared->lock);
        ++m_shared->generation;
        m_shared->seekTo = target;
        m_shared->steps = 0;
        m_shared->playFrom = target;
        m_shared->playStart = m_clock();
    }
    m_imageTime = target;
    m_stepBase.reset();
    if (m_sound && m_rate == 1)
        m_sound->start(target);
    m_shared->wake.notify_all();
}

void VideoPlayer::step(int frames)
{
    if (frames == 0 || !m_hasItem)
        return;
    pause();
    // Steps made before the picture of the last one arrived add up: they count from the same picture.
    if (!m_stepBase) {
        m_stepBase = m_imageTime;
        m_stepTotal = 0;
    }
    m_stepTotal += frames;
    {
        const std::lock_guard guard(m_shared->lock);
        ++m_shared->generation;
        m_shared->stepFrom = *m_stepBase;
        m_shared->steps = m_stepTotal;
    }
    m_shared->wake.notify_all();
}

void VideoPlayer::setFrameBound(const QSize &pixels)
{
    {
        const std::lock_guard guard(m_shared->lock);
        m_shared->bound = pixels;
    }
    m_shared->wake.notify_all();
}

void VideoPlayer::deliver(const QImage &image, double time, quint64 generation, bool preview)
{
    QMetaObject::invokeMethod(this, [this, image, time, generation, preview] {
        {
            const std::lock_guard guard(m_shared->lock);
            if (generation != m_shared->generation)
                return;
        }
        m_image = image;
        if (!preview) {
            m_imageTime = time;
            m_stepBase.reset();
        }
        if (m_rate > 0)
            ++m_shown;
        emit frameChanged();
    }, Qt::QueuedConnection);
}

void VideoPlayer::opened(bool valid, double duration, double frameRate, QSize displaySize, const QImage &first,
                         double firstTime)
{
    QMetaObject::invokeMethod(this, [=, this] {
        if (m_state != State::loading)
            return;
        m_hasItem = valid;
        m_state = valid ? State::ready : State::unavailable;
        m_duration = duration;
        m_frameRate = frameRate;
        m_displaySize = displaySize;
        if (valid) {
            // The first picture comes with the news, so no request made on hearing it can pass it over.
            m_image = first;
            m_imageTime = firstTime;
            if (m_wantSound)
                m_sound = std::make_unique<PlayerSound>(m_path);
        }
        emit loaded();
        if (valid)
            emit frameChanged();
    }, Qt::QueuedConnection);
}

void VideoPlayer::lost(const QString &why)
{
    QMetaObject::invokeMethod(this, [this, why] {
        if (m_state == State::failed)
            return;
        qCWarning(lcEditors) << "the player of" << m_path << "stopped:" << why;
        m_state = State::failed;
        m_rate = 0;
        if (m_sound)
            m_sound->stop();
        emit failed();
    }, Qt::QueuedConnection);
}

void VideoPlayer::run()
{
    // The thread ends only when the player goes; anything else that ends it is reported, never a player that
    // looks alive with nobody decoding for it.
    try {
        decode();
    } catch (const std::exception &error) {
        lost(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        lost(QStringLiteral("an unknown error"));
    }
}

void VideoPlayer::decode()
{
    const std::unique_ptr<Films::Frames> frames = Films::engine().frames(m_path);
    Films::Frames &source = *frames;
    std::optional<Films::Frames::Frame> first;
    if (source.isValid()) {
        // The stage lays itself out when its window first shows, mostly while the key frame decodes: the key
        // frame's picture waits for that bound, as a full-sized picture costs more to make and to draw.
        bool bounded = false;
        const auto bind = [&](bool wait) {
            std::unique_lock guard(m_shared->lock);
            if (wait && !bounded && m_sizing == Sizing::bound)
                m_shared->wake.wait_for(guard, boundWait, [&] { return m_shared->bound || m_shared->quit; });
            if (m_shared->bound) {
                source.setBound(*m_shared->bound);
                m_shared->bound.reset();
                bounded = true;
            }
        };
        bind(false);
        const quint64 generation = [&] {
            const std::lock_guard guard(m_shared->lock);
            return m_shared->generation;
        }();
        // The key frame alone comes long before the exact first frame (the decoder's threads filled): the
        // stage shows it while the film opens.
        if (const std::optional<Films::Frames::Frame> glance = source.glance(0, [&] { bind(true); }))
            deliver(glance->image, glance->time, generation, true);
        first = source.seek(0);
        if (!first || first->image.isNull())
            qCWarning(lcEditors) << "no picture of" << m_path << "can be decoded";
    }
    const bool valid = first && !first->image.isNull();
    const double frameRate = valid ? source.frameRate() : 0;
    opened(valid, valid ? source.duration() : 0, frameRate, valid ? source.displaySize() : QSize(),
           valid ? first->image : QImage(), valid ? first->time : 0);
    if (!valid)
        return;
    const double frame = frameRate > 0 ? 1 / frameRate : 1.0 / 30;
    SteadyClock::time_point lastShown = m_shared->clock();

    std::unique_lock guard(m_shared->lock);
    for (;;) {
        m_shared->wake.wait(guard, [&] { return m_shared->pending() || m_shared->rate > 0; });
        if (m_shared->quit)
            return;
        const quint64 generation = m_shared->generation;
        if (m_shared->bound) {
            source.setBound(*m_shared->bound);
            m_shared->bound.reset();
            if (m_shared->rate == 0 && !m_shared->seekTo)
                m_shared->redraw = true;
            continue;
        }
        if (m_shared->seekTo) {
            const double target = *m_shared->seekTo;
            m_shared->seekTo.reset();
            m_shared->redraw = false;
            guard.unlock();
            const auto newer = [this] {
                const std::lock_guard inner(m_shared->lock);
                return m_shared->quit || m_shared->seekTo.has_value() || m_shared->steps != 0;
            };
            const std::optional<Films::Frames::Frame> shown = source.seek(
                target, [&](const Films::Frames::Frame &preview) { deliver(preview.image, preview.time, generation, true); },
                newer);
            if (shown)
                deliver(shown->image, shown->time, generation);
            guard.lock();
            continue;
        }
        if (m_shared->steps != 0) {
            const int steps = std::exchange(m_shared->steps, 0);
            const double from = m_shared->stepFrom;
            m_shared->redraw = false;
            guard.unlock();
            // Steps go from the picture on screen, which playback may have decoded past.
            if (const std::optional<double> at = source.time(); !at || std::abs(*at - from) > 1e-6)
                source.seek(from);
            std::optional<Films::Frames::Frame> shown;
            for (int i = 0; i < std::abs(steps); ++i) {
                std::optional<Films::Frames::Frame> moved = steps > 0 ? source.next(false) : source.previous();
                if (!moved)
                    break;
                shown = moved;
            }
            if (shown && shown->image.isNull())
                shown = source.current();
            if (shown)
                deliver(shown->image, shown->time, generation);
            guard.lock();
            continue;
        }
        if (m_shared->redraw) {
            m_shared->redraw = false;
            guard.unlock();
            if (const std::optional<Films::Frames::Frame> shown = source.current())
                deliver(shown->image, shown->time, generation);
            guard.lock();
            continue;
        }
        // Playing: the next frame, shown when its time comes, or passed over when it is already late.
        guard.unlock();
        const std::optional<Films::Frames::Frame> next = source.next(false);
        guard.lock();
        if (!next) {
            m_shared->rate = 0;
            QMetaObject::invokeMethod(this, [this] {
                if (m_rate == 0)
                    return;
                m_rate = 0;
                if (m_sound)
                    m_sound->stop();
                emit rateChanged();
            }, Qt::QueuedConnection);
            continue;
        }
        if (m_shared->generation != generation)
            continue;
        const double lateBy = (m_shared->now() - next->time) / std::max(m_shared->rate, 1e-6);
        // A late frame is passed over, unless the decoding falls so far behind that nothing would be shown
        // at all: then a late one keeps the picture moving.
        const bool blank = m_shared->clock() - lastShown > longestBlank;
        if (lateBy > frame && !blank) {
            QMetaObject::invokeMethod(this, [this] { ++m_dropped; }, Qt::QueuedConnection);
            continue;
        }
        guard.unlock();
        const std::optional<Films::Frames::Frame> picture = source.current();
        guard.lock();
        // Until its time, unless something else is asked for meanwhile.
        for (;;) {
            if (m_shared->pending() || m_shared->generation != generation || m_shared->rate == 0)
                break;
            const double early = (next->time - m_shared->now()) / m_shared->rate;
            if (early <= 0)
                break;
            m_shared->wake.wait_for(guard, std::chrono::duration<double>(std::min(early, 0.05)));
        }
        if (picture && m_shared->generation == generation && !m_shared->seekTo && m_shared->steps == 0) {
            deliver(picture->image, picture->time, generation);
            lastShown = m_shared->clock();
        }
    }
}
