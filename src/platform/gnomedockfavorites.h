#pragma once

#include "platform/desktopsettings.h"
#include "platform/dockfavorites.h"

#include <memory>

namespace platform {

// The dock's favourites as GNOME Shell keeps them ("favorite-apps" of "org.gnome.shell"), read in the
// background: the first read starts when this is made, and each answer that is older than `refreshMs`
// starts a new read, so the list follows the user's edits while nobody waits for the tool.
class GnomeDockFavorites final : public DockFavorites {
public:
    explicit GnomeDockFavorites(DesktopSettings &settings, int refreshMs = 2000);
    ~GnomeDockFavorites() override;

    std::optional<QStringList> favorites() override;

private:
    void refresh();

    DesktopSettings &m_settings;
    int m_refreshMs;
    std::optional<QStringList> m_favorites;
    qint64 m_readAt = 0; // monotonic milliseconds of the last answer; 0 before the first
    bool m_reading = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace platform
