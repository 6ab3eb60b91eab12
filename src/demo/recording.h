#pragma once

#include "demo/democlock.h"
#include "demo/task.h"

#include <QObject>
#include <QRect>

#include <functional>
#include <memory>

namespace platform {
class ScreenRecorder;
}

namespace demo {

// One screen recording of a take, over a screen recorder whose outcome arrives as signals: start() answers
// whether recording really began, stop() returns once the file is complete. Both are bounded: a start the
// recorder never confirms counts as begun after `startLimit`, a stop it never confirms returns after
// `stopLimit`. The first start report wins; each waiting call is resumed exactly once, whichever of a
// report and a time limit comes first.
class Recording final : public QObject {
    Q_OBJECT
public:
    static constexpr double startLimit = 5.0;
    static constexpr double stopLimit = 10.0;
    enum class State { idle, starting, recording, failed, stopping, finished };

    Recording(std::unique_ptr<platform::ScreenRecorder> recorder, DemoClock &clock);
    ~Recording() override;

    // Call once, then stop() once; keep the object until stop() has returned.
    Task<bool> start(QString file, QRect area, int framesPerSecond = 60);
    Task<void> stop();

    State state() const { return m_state; }

    platform::ScreenRecorder &recorder() const { return *m_recorder; }

signals:
    // What went wrong with the recording, in one line.
    void said(const QString &line);

private:
    struct Wait;
    void reportStart(bool ok);
    void markFinished();

    std::unique_ptr<platform::ScreenRecorder> m_recorder;
    DemoClock &m_clock;
    State m_state = State::idle;
    bool m_inStart = false;
    std::optional<bool> m_didStart;
    bool m_isFinished = false;
    std::coroutine_handle<> m_started;  // the start() waiting for its outcome
    std::coroutine_handle<> m_finished; // the stop() waiting for the end of the file
};

} // namespace demo
