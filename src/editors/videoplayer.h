#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class PlayerSound;

// The one player of the editors: a movie file decoded on a thread of its own into pictures that the main
// thread shows. Seeks are exact (the key frame before the time, then decoding on to the frame shown at it),
// steps go one frame either way, playback runs at a rate, and the sound plays along in step with the picture
// at the normal rate. The newest request wins: a seek made while another is decoding replaces it.
//
// Everything here is called on the main thread; frameChanged and the rest are emitted there.
class VideoPlayer final : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // Where the player stands: opening the file, showing it, or not able to (the file has no picture that
    // decodes), or failed after it opened (its decode thread is gone).
    enum class State { loading, ready, unavailable, failed };

    // Whether the pictures are made at a bound the player is told (a stage's, once it has laid itself out): the
    // first picture is then made at that bound, waiting a while for it, rather than at full size.
    enum class Sizing { full, bound };

    // Opens the file on the decode thread; `loaded` says when the open is over: ready with the duration, the
    // picture size and the first picture known at once, or unavailable. `sound` false leaves the sound out.
    explicit VideoPlayer(const QString &path, bool sound = true, Clock clock = {}, Sizing sizing = Sizing::full);
    ~VideoPlayer() override;

    const QString &path() const { return m_path; }
    State state() const { return m_state; }
    // Whether the file opened with a video track whose first picture decodes; false until loaded.
    bool hasItem() const { return m_hasItem; }
    // Whether the open is over, either way.
    bool isLoaded() const { return m_state != State::loading; }
    // Seconds; 0 until loaded or when unknown.
    double duration() const { return m_duration; }
    double frameRate() const { return m_frameRate; }
    // The picture as shown (rotation applied) in pixels; empty until loaded or without video.
    QSize displaySize() const { return m_displaySize; }

    // The time of the picture shown: while playing, the time the clock says; while a seek decodes its way to
    // its frame, the time asked for (a key frame shown on the way does not move it).
    double currentTime() const;
    // The picture shown now (null before the first one).
    const QImage &image() const { return m_image; }
    // Time of the picture shown.
    double imageTime() const { return m_imageTime; }

    // 0 paused; otherwise playing at that rate.
    double rate() const { return m_rate; }
    void setRate(double rate);
    void play() { setRate(1); }
    void pause() { setRate(0); }

    // Shows the frame at `seconds` exactly (clamped to the movie).
    void seek(double seconds);
    // Steps `frames` frames on (positive) or back (negative); nothing at either end. Pauses first.
    void step(int frames);
    // The size in pixels the pictures are made at (aspect kept, never enlarged); empty: full size.
    void setFrameBound(const QSize &pixels);

    // Playback statistics since the last play: frames shown and frames that were late and not shown.
    int framesShown() const { return m_shown; }
    int framesDropped() const { return m_dropped; }

signals:
    void loaded();
    void frameChanged();
    void rateChanged();
    // The decode thread ended while the player was in use (state failed); nothing more will be shown.
    void failed();

private:
    struct Shared;
    void run();
    void decode();
    // Hands a picture to the main thread; a preview shows while the time stays where the seek asked.
    void deliver(const QImage &image, double time, quint64 generation, bool preview = false);
    void opened(bool valid, double duration, double frameRate, QSize displaySize, const QImage &first, double firstTime);
    void lost(const QString &why);

    QString m_path;
    Clock m_clock;
    std::shared_ptr<Shared> m_shared;
    std::thread m_thread;
    std::unique_ptr<PlayerSound> m_sound;
    bool m_wantSound = true;
    Sizing m_sizing = Sizing::full;

    State m_state = State::loading;
    bool m_hasItem = false;
    double m_duration = 0;
    double m_frameRate = 0;
    QSize m_displaySize;
    QImage m_image;
    double m_imageTime = 0;
    // While steps wait for their picture: the time they count from, and how many there are in all.
    std::optional<double> m_stepBase;
    int m_stepTotal = 0;
    double m_rate = 0;
    // Where the clock started: the media time and the moment, while playing.
    double m_playFrom = 0;
    std::chrono::steady_clock::time_point m_playStart;
    int m_shown = 0;
    int m_dropped = 0;
};
