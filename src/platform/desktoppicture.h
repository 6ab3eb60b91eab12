#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace platform {

// The user's desktop picture, where the desktop lets it be read.
class DesktopPicture {
public:
    virtual ~DesktopPicture() = default;
    // The picture file the desktop settings name (GNOME's background "picture-uri", or "picture-uri-dark"
    // for the dark appearance when set); none when there is no such setting or the file does not exist.
    virtual std::optional<QString> file(bool dark) = 0;
    // The background the desktop has drawn on the root window (the _XROOTPMAP_ID pixmap), as large as the
    // whole display; none when no program has set one.
    virtual std::optional<QImage> rootPicture() = 0;
};

} // namespace platform
