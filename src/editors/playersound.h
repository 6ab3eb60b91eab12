#pragma once

#include <QString>

#include <atomic>
#include <memory>
#include <optional>

class QThread;

// The sound of the player's movie, played through the desktop's sound output (platform/soundoutput.h, opened at
// the first start) on a thread of its own and read from the file there. It tells how far the listener has
// heard, so the pictures can follow it. Without a sound output or a sound track it stays silent (the output's
// library or format missing: a warning line). Control calls on the main thread; heard() on any thread.
class PlayerSound final {
public:
    explicit PlayerSound(const QString &path);
    ~PlayerSound();
    PlayerSound(const PlayerSound &) = delete;
    PlayerSound &operator=(const PlayerSound &) = delete;

    // Plays from `seconds` on.
    void start(double seconds);
    void stop();
    // The movie time heard now; none while silent.
    std::optional<double> heard() const;

private:
    class Output;
    QString m_path;
    QThread *m_thread = nullptr;
    Output *m_output = nullptr; // lives on m_thread
    std::shared_ptr<std::atomic<double>> m_heard;
};
