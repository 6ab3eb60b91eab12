#pragma once

#include <chrono>
#include <optional>

// How long the work on one file may run in this process. The drop-action child sets a limit for each file it
// works on; the loops of in-process work (drawing a PDF page, recognising text, reading a document) ask
// whether it has passed and give the file up when it has, so that one hostile file cannot hold the whole
// drop. One budget per process, readable from any thread.
namespace platform::workbudget {

using Clock = std::chrono::steady_clock;

// Sets the budget, `limit` from now, for the life of the object; the one it replaced (usually none) applies
// again after it.
class Scope final {
public:
    explicit Scope(std::chrono::milliseconds limit);
    ~Scope();
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;

private:
    Clock::rep m_previous;
};

// Time spent waiting on another program that keeps a time limit of its own (the office suite, the converter
// pack), for the life of the object: it does not count against the budget, and nothing ends the work from
// outside meanwhile.
class Waiting final {
public:
    Waiting();
    ~Waiting();
    Waiting(const Waiting &) = delete;
    Waiting &operator=(const Waiting &) = delete;

private:
    Clock::time_point m_since;
};
// Whether a Waiting lives now.
bool waiting();

// Whether a budget is set and has passed.
bool expired();
// The time left: none without a budget, zero once it has passed.
std::optional<std::chrono::milliseconds> remaining();
// When the budget passes; none without one.
std::optional<Clock::time_point> deadline();

} // namespace platform::workbudget
