#pragma once

#include <QStringList>

#include <optional>

namespace platform {

// The apps the user keeps in the desktop's favourites bar (its dock).
class DockFavorites {
public:
    virtual ~DockFavorites() = default;
    // The desktop-file IDs ("org.gnome.Nautilus.desktop") in bar order; none when the desktop has no such
    // setting or it cannot be read. Never waits: answers from what was read last.
    virtual std::optional<QStringList> favorites() = 0;
};

} // namespace platform
