#pragma once

#include "platform/desktoppicture.h"

namespace platform {

// A desktop picture the test sets: the file the settings name and the root window's picture, with a count
// of how often each was asked for.
class FakeDesktopPicture final : public DesktopPicture {
public:
    std::optional<QString> path;
    std::optional<QImage> root;
    int fileReads = 0;
    int rootReads = 0;

    std::optional<QString> file(bool) override
    {
        ++fileReads;
        return path;
    }
    std::optional<QImage> rootPicture() override
    {
        ++rootReads;
        return root;
    }
};

} // namespace platform
