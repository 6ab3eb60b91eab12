/*
 * Turns a screen recorder's signals into the results of two coroutines. start() and stop() suspend
 * in a Wait, which puts the coroutine's handle into m_started or m_finished and sets a time limit
 * on the clock. Signal and limit both end in reportStart() or markFinished(), which take the
 * handle out and resume it.
 */
#include "demo/recording.h"

#include "demo/logging.h"
#include "platform/screenrecorder.h"

namespace demo {

// Waits for `handle` to be resumed by a report, or for `limit` to pass, when `fire` runs instead.
struct Recording::Wait {
    Recording &r;
    std::coroutine_handle<> &slot;
    double limit;
    std::function<void()> fire;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> h)
    {
        // Stored before the clock is asked, so that whatever ends the wait finds the handle.
        slot = h;
        if (r.m_clock.pause(limit, &r, fire))
            return true;
        // The clock does not wait: the limit has passed already.
        slot = {};
        // The slot is emptied first, so `fire` records the outcome without resuming the coroutine;
        // returning false lets it carry on by itself.
        fire();
        return false;
    }
    void await_resume() const noexcept {}
};

Recording::Recording(std::unique_ptr<platform::ScreenRecorder> recorder, DemoClock &clock)
    : m_recorder(std::move(recorder)), m_clock(clock)
{
    connect(m_recorder.get(), &platform::ScreenRecorder::started, this, [this] { reportStart(true); });
    connect(m_recorder.get(), &platform::ScreenRecorder::failed, this, [this](const QString &message) {
        if (m_inStart) {
            Q_EMIT said(QStringLiteral("recording: ") + message);
            return; // start() answers false itself
        }
        Q_EMIT said(QStringLiteral("recording failed: ") + message);
        reportStart(false);
        // A failure also ends the file, so a later stop() doesn't wait for a `finished` signal.
        markFinished();
    });
    connect(m_recorder.get(), &platform::ScreenRecorder::finished, this, [this] {
        if (!m_inStart)
            markFinished();
    });
}

Recording::~Recording() = default;

void Recording::reportStart(bool ok)
{
    // A failure after a confirmed start leaves the answer true.
    if (!m_didStart) {
        m_didStart = ok;
        if (m_state == State::starting)
            m_state = ok ? State::recording : State::failed;
    }
    // Emptied before resuming, so a second report, or the limit after a report, finds nothing to
    // resume.
    if (const std::coroutine_handle<> waiting = std::exchange(m_started, {}))
        waiting.resume();
}

void Recording::markFinished()
{
    m_isFinished = true;
    m_state = State::finished;
    if (const std::coroutine_handle<> waiting = std::exchange(m_finished, {}))
        waiting.resume();
}

Task<bool> Recording::start(QString file, QRect area, int framesPerSecond)
{
    m_state = State::starting;
    m_inStart = true;
    const bool running = m_recorder->start(file, area, framesPerSecond);
    m_inStart = false;
    if (!running) {
        qCWarning(lcDemo) << "the screen recording did not start";
        m_state = State::failed;
        m_didStart = false;
        co_return false;
    }
    // The recorder may have reported from within its start(); then there is nothing to wait for.
    if (!m_didStart) {
        // Named, not a temporary of the co_await: GCC 12 destroys some of those twice.
        Wait started{*this, m_started, startLimit, [this] { reportStart(true); }};
        co_await started;
    }
    co_return *m_didStart;
}

Task<void> Recording::stop()
{
    if (m_state != State::finished && m_state != State::idle)
        m_state = State::stopping;
    if (m_state != State::idle)
        m_recorder->stop();
    if (!m_isFinished) {
        Wait finished{*this, m_finished, stopLimit, [this] { markFinished(); }};
        co_await finished;
    }
}

} // namespace demo
