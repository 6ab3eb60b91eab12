// One way to swap a collaborator, for each kind of collaborator:
//
// - An operating-system service (windows, desktops, the workspace, screens, input, capture…) is an abstract
//   interface of platform/ reached through this registry. main() installs the real implementations once at
//   start; a test installs a fake from platform/fake/ (one in-memory implementation per interface) for the
//   length of a scope with ScopedService.
// - The collaborators of one object (its clock, its timers, the starters of child processes, the closures
//   of services it calls) are parameters of its constructor, or of the function that needs them when there
//   is no object.
// - Nothing else: no mutable static, global setter or override flag serves as a test hook. A value a
//   process decides once (its role) is set by main() and read, never swapped.
//
//     platform::install<platform::WindowServer>(std::make_unique<X11WindowServer>());
//     platform::ScopedService<platform::WindowServer> guard(std::make_unique<FakeWindowServer>());
//     platform::service<platform::WindowServer>().windows();
#pragma once

#include <QtGlobal>

#include <memory>
#include <typeinfo>
#include <utility>

namespace platform {

namespace detail {
template <class Service>
struct Slot {
    static inline Service *current = nullptr;
    static inline std::unique_ptr<Service> owned;
};
} // namespace detail

// The installed implementation, for code that runs only where the service must exist. Calling it for a
// service nobody installed is a programming error and ends the process with a message, in every build.
template <class Service>
Service &service()
{
    if (!detail::Slot<Service>::current)
        qFatal("platform service %s used before it was installed", typeid(Service).name());
    return *detail::Slot<Service>::current;
}

// The installed implementation, or null where none may be (command-line modes that run without a
// display, optional services); the caller decides what its absence means.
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
