/*
 * Hides the dock through two stored preferences, each read after a sync of its own. Writes go
 * straight to the domain, invalid values included.
 */
#include "system/preferencesdockdomain.h"

#include "platform/preferences.h"

PreferencesDockDomain::PreferencesDockDomain(platform::Preferences &domain, std::function<void()> restart)
    : m_domain(domain), m_restart(std::move(restart))
{
}

QList<DockDomain::Key> PreferencesDockDomain::keys() const
{
    return {{QStringLiteral("autohide"), true}, {QStringLiteral("autohide-delay"), DockDomain::hiddenDelay}};
}

QVariant PreferencesDockDomain::value(const QString &key)
{
    m_domain.sync();
    return m_domain.storedObject(key);
}

void PreferencesDockDomain::write(const QString &key, const QVariant &value)
{
    m_domain.set(key, value);
}

void PreferencesDockDomain::restart()
{
    // The callback is optional, and calling an empty std::function would throw.
    if (m_restart)
        m_restart();
}
