/*
 * Serves the favourites from a cached list, so a caller gets the last answer at once while a newer
 * one is fetched. favorites() starts a refresh when the list is too old, and the new list shows in
 * a later call.
 */
#include "platform/gnomedockfavorites.h"

#include "platform/gvarianttext.h"
#include "platform/monotonicclock.h"

#include <algorithm>

namespace platform {

namespace {

// Never 0, which means "not yet".
qint64 monotonicMs()
{
    return monotonic::milliseconds() + 1;
}

} // namespace

GnomeDockFavorites::GnomeDockFavorites(DesktopSettings &settings, int refreshMs)
    : m_settings(settings), m_refreshMs(refreshMs)
{
    refresh();
}

// Destroying the shared flag is what expires the weak pointer held by a pending fetch, whose
// callback then returns without touching this object.
GnomeDockFavorites::~GnomeDockFavorites()
{
    *m_alive = false;
}

std::optional<QStringList> GnomeDockFavorites::favorites()
{
    // A desktop without the setting is asked again only now and then.
    const qint64 wait = m_favorites ? m_refreshMs : std::max(m_refreshMs, 60 * 1000);
    // Before the first answer m_readAt is 0 and the constructor's read is still under way.
    if (m_readAt != 0 && monotonicMs() - m_readAt > wait)
        refresh();
    return m_favorites;
}

void GnomeDockFavorites::refresh()
{
    if (m_reading)
        return;
    // Set before fetch, so that a callback run within that call could still clear it.
    m_reading = true;
    std::weak_ptr<bool> alive = m_alive;
    m_settings.fetch(QStringLiteral("org.gnome.shell"), QStringLiteral("favorite-apps"),
                     [this, alive](std::optional<QString> value) {
                         if (alive.expired())
                             return;
                         m_reading = false;
                         m_readAt = monotonicMs();
                         m_favorites = value ? gvarianttext::toStringArray(*value) : std::nullopt;
                     });
}

} // namespace platform
