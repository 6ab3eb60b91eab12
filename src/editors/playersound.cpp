/*
 * Plays a movie's sound on a thread of its own. PlayerSound posts start and stop to an Output
 * living there, whose timer keeps filling the sink from the reader. Both share one atomic holding
 * the movie time heard, negative while silent, which each feed renews.
 */
#include "editors/playersound.h"

#include "backends/media/films.h"
#include "platform/soundoutput.h"

#include <QThread>
#include <QTimer>

#include <cmath>
#include <vector>

namespace {
constexpr int sampleRate = 48000;
constexpr int channels = 2;
constexpr double silent = -1;
} // namespace

// The sound output and the reader that feeds it; made, used and destroyed on the sound thread.
class PlayerSound::Output final : public QObject {
public:
    Output(const QString &path, std::shared_ptr<std::atomic<double>> heard)
        : m_path(path), m_heard(std::move(heard)), m_feed(this)
    {
        connect(&m_feed, &QTimer::timeout, this, [this] { feed(); });
        m_feed.setInterval(10);
    }

    void start(double seconds)
    {
        // Ends the play before, so when a later step fails m_playing stays false and heard() gives
        // none.
        stop();
        if (!m_reader) {
            // The output (and the library it is in) is opened at the first Play, not with the film.
            m_sink = platform::SoundOutput::open(sampleRate, channels);
            // Without a sink no reader is made either, so the next start tries to open both again.
            if (!m_sink)
                return;
            m_reader = Films::engine().sound(m_path, sampleRate, channels);
        }
        if (!m_reader->isValid() || !m_sink || !m_reader->seek(seconds))
            return;
        m_from = seconds;
        if (!m_sink->start())
            return;
        m_playing = true;
        // Fills the sink at once rather than at the first tick, 10 ms later.
        feed();
        m_feed.start();
    }

    void stop()
    {
        m_feed.stop();
        if (m_sink)
            m_sink->reset();
        m_playing = false;
        *m_heard = silent;
    }

private:
    void feed()
    {
        if (!m_playing)
            return;
        const qint64 room = m_sink->framesFree();
        if (room > 0) {
            // A frame holds one sample for each channel: 480 free frames need 960 floats.
            std::vector<float> samples(size_t(room) * channels);
            const qint64 read = m_reader->read(samples.data(), room);
            if (read > 0)
                m_sink->write(samples.data(), read);
        }
        *m_heard = m_from + m_sink->playedSeconds();
    }

    QString m_path;
    std::shared_ptr<std::atomic<double>> m_heard;
    // The timer is the object's child, so it moves to the sound thread with it.
    QTimer m_feed;
    std::unique_ptr<platform::SoundOutput> m_sink;
    std::unique_ptr<Films::Sound> m_reader;
    bool m_playing = false;
    double m_from = 0;
};

PlayerSound::PlayerSound(const QString &path)
    : m_path(path), m_heard(std::make_shared<std::atomic<double>>(silent))
{
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("sound"));
    // Made without a parent, because an object with one cannot be moved to another thread; the
    // destructor deletes it.
    m_output = new Output(path, m_heard);
    m_output->moveToThread(m_thread);
    m_thread->start();
}

PlayerSound::~PlayerSound()
{
    // A timer must be stopped on its own thread, so the Output is stopped and deleted there while
    // this call blocks. The thread may quit only afterwards, or the queued call would never run.
    QMetaObject::invokeMethod(m_output, [output = m_output] {
        output->stop();
        delete output;
    }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
}

void PlayerSound::start(double seconds)
{
    QMetaObject::invokeMethod(m_output, [output = m_output, seconds] { output->start(seconds); }, Qt::QueuedConnection);
}

void PlayerSound::stop()
{
    *m_heard = silent;
    // The value set above silences heard() at once; the queued stop sets it again after any feed
    // that ran in between.
    QMetaObject::invokeMethod(m_output, [output = m_output] { output->stop(); }, Qt::QueuedConnection);
}

std::optional<double> PlayerSound::heard() const
{
    const double value = m_heard->load();
    return value < 0 ? std::nullopt : std::optional(value);
}
