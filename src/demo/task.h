#pragma once

#include <QtGlobal>

#include <coroutine>
#include <exception>
#include <functional>
#include <optional>
#include <utility>

// The demo's scripts read as the steps they are: a stage, a clip or a primitive is a coroutine that pauses
// at its waits (co_await) and goes on where it stopped, on the main thread, while the ring and the windows
// keep running in between. A Task starts when it is awaited, or when its owner calls start(); it hands
// control back to whoever awaits it when it ends. Destroying a Task destroys the coroutine with every task
// it is awaiting, so a script that is given up leaves nothing running (its pending waits are cancelled by
// their owners, see DemoClock).
namespace demo {

template <class T = void>
class Task;

namespace detail {

struct PromiseBase {
    std::coroutine_handle<> continuation;
    std::function<void()> done; // a started task's completion

    std::suspend_always initial_suspend() noexcept { return {}; }
    struct Final {
        bool await_ready() noexcept { return false; }
        template <class Promise>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> h) noexcept
        {
            PromiseBase &p = h.promise();
            if (p.continuation)
                return p.continuation;
            if (p.done)
                std::exchange(p.done, {})();
            return std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };
    Final final_suspend() noexcept { return {}; }
    void unhandled_exception() { std::terminate(); }
};

template <class T>
struct Promise : PromiseBase {
    std::optional<T> value;
    Task<T> get_return_object();
    void return_value(T v) { value = std::move(v); }
};

template <>
struct Promise<void> : PromiseBase {
    Task<void> get_return_object();
    void return_void() {}
};

} // namespace detail

template <class T>
class [[nodiscard]] Task {
public:
    using promise_type = detail::Promise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : m_h(h) {}
    Task(Task &&other) noexcept : m_h(std::exchange(other.m_h, {})) {}
    Task &operator=(Task &&other) noexcept
    {
        if (this != &other) {
            reset();
            m_h = std::exchange(other.m_h, {});
        }
        return *this;
    }
    Task(const Task &) = delete;
    Task &operator=(const Task &) = delete;
    ~Task() { reset(); }

    // Runs the task from the caller until its first pause; `done` runs once when it ends (the task must be
    // kept until then, and may be destroyed from `done` only after `done` returns, e.g. on a later turn).
    void start(std::function<void()> done = {})
    {
        m_h.promise().done = std::move(done);
        m_h.resume();
    }
    bool isDone() const { return !m_h || m_h.done(); }
    // Destroys the coroutine where it stands.
    void reset()
    {
        if (m_h)
            std::exchange(m_h, {}).destroy();
    }

    auto operator co_await() && noexcept
    {
        struct Awaiter {
            Handle h;
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept
            {
                h.promise().continuation = awaiting;
                return h;
            }
            T await_resume()
            {
                if constexpr (!std::is_void_v<T>)
                    return std::move(*h.promise().value);
            }
        };
        return Awaiter{m_h};
    }

private:
    Handle m_h;
};

namespace detail {
template <class T>
Task<T> Promise<T>::get_return_object()
{
    return Task<T>(std::coroutine_handle<Promise<T>>::from_promise(*this));
}
inline Task<void> Promise<void>::get_return_object()
{
    return Task<void>(std::coroutine_handle<Promise<void>>::from_promise(*this));
}
} // namespace detail

} // namespace demo
