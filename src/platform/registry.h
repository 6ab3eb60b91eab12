#pragma once

#include <cassert>
#include <memory>
#include <utility>

// The registry of operating-system services. Each service is an abstract interface; main() installs the
// real implementations once at start, tests install fakes for the length of a scope:
//
//     platform::install<platform::WindowServer>(std::make_unique<X11WindowServer>());
//     platform::ScopedService<platform::WindowServer> guard(std::make_unique<FakeWindowServer>());
//     platform::service<platform::WindowServer>().list(...);
namespace platform {

namespace detail {
template <class Service>
struct Slot {
    static inline Service *current = nullptr;
    static inline std::unique_ptr<Service> owned;
};
} // namespace detail

// The installed implementation. Calling it for a service nobody installed is a programming error.
template <class Service>
Service &service()
{
    assert(detail::Slot<Service>::current && "platform service used before it was installed");
    return *detail::Slot<Service>::current;
}

// The installed implementation, or null where none is (command-line modes that run without a display).
template <class Service>
Service *serviceIfInstalled()
{
    return detail::Slot<Service>::current;
}

// Installs the process-wide implementation for the life of the process.
template <class Service>
void install(std::unique_ptr<Service> implementation)
{
    detail::Slot<Service>::owned = std::move(implementation);
    detail::Slot<Service>::current = detail::Slot<Service>::owned.get();
}

// Replaces a service for the life of the guard and restores what was there before.
template <class Service>
class ScopedService final {
public:
    explicit ScopedService(std::unique_ptr<Service> implementation)
        : m_implementation(std::move(implementation)), m_previous(detail::Slot<Service>::current)
    {
        detail::Slot<Service>::current = m_implementation.get();
    }
    // Installs an object the caller owns (a fake the test keeps inspecting).
    explicit ScopedService(Service &borrowed) : m_previous(detail::Slot<Service>::current)
    {
        detail::Slot<Service>::current = &borrowed;
    }
    ~ScopedService() { detail::Slot<Service>::current = m_previous; }

    ScopedService(const ScopedService &) = delete;
    ScopedService &operator=(const ScopedService &) = delete;

    Service &get() { return *detail::Slot<Service>::current; }

private:
    std::unique_ptr<Service> m_implementation;
    Service *m_previous;
};

} // namespace platform
