#pragma once

#include <memory>

namespace platform {
class FakeWorkspace;
}

// The desktop the documentation renderers run against, installed for the life of the object: a workspace
// whose installed apps are the staged cast and the overflow apps, named and drawn with the icon theme's
// icons, the Trash in its XDG place, and in-memory stand-ins for what the Settings window asks of the
// system. No real desktop is read and nothing is acted on. The fonts of the pictures (Cantarell where it is
// installed) are set for the application as well.
class StagedDesktop final {
public:
    StagedDesktop();
    ~StagedDesktop();
    StagedDesktop(const StagedDesktop &) = delete;
    StagedDesktop &operator=(const StagedDesktop &) = delete;

    platform::FakeWorkspace &workspace();

private:
    struct Services;
    std::unique_ptr<Services> m_services;
};
