#include "system/dockdomain.h"

#include "platform/desktopsettings.h"
#include "platform/gvarianttext.h"
#include "platform/preferences.h"
#include "platform/registry.h"
#include "system/logging.h"

namespace {

constexpr double hiddenDelay = 1000.0;

bool isNumber(const QVariant &v)
{
    return v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::LongLong;
}

} // namespace

bool DockDomain::isHidden()
{
    for (const Key &key : keys()) {
        const QVariant now = value(key.name);
        if (key.hidden.metaType().id() == QMetaType::Bool) {
            if (now.metaType().id() != QMetaType::Bool || now.toBool() != key.hidden.toBool())
                return false;
        } else if (!isNumber(now) || now.toDouble() != key.hidden.toDouble()) {
            return false;
        }
    }
    return true;
}

std::unique_ptr<DockDomain> DockDomain::current()
{
    if (auto *settings = platform::serviceIfInstalled<platform::DesktopSettings>())
        if (settings->hasSchema(QString::fromLatin1(GnomeDockDomain::schema)))
            return std::make_unique<GnomeDockDomain>(*settings);
    platform::Preferences &dock = platform::Preferences::domain(QStringLiteral("com.apple.dock"));
    if (dock.exists())
        return std::make_unique<PreferencesDockDomain>(dock);
    return nullptr;
}

PreferencesDockDomain::PreferencesDockDomain(platform::Preferences &domain, std::function<void()> restart)
    : m_domain(domain), m_restart(std::move(restart))
{
}

QList<DockDomain::Key> PreferencesDockDomain::keys() const
{
    return {{QStringLiteral("autohide"), true}, {QStringLiteral("autohide-delay"), hiddenDelay}};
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
    if (m_restart)
        m_restart();
}

GnomeDockDomain::GnomeDockDomain(platform::DesktopSettings &settings) : m_settings(settings)
{
}

QList<DockDomain::Key> GnomeDockDomain::keys() const
{
    return {{QStringLiteral("dock-fixed"), false},
            {QStringLiteral("autohide"), true},
            {QStringLiteral("intellihide"), false},
            {QStringLiteral("show-delay"), hiddenDelay}};
}

QVariant GnomeDockDomain::value(const QString &key)
{
    const std::optional<QString> text = m_settings.get(QString::fromLatin1(schema), key);
    if (!text)
        return {};
    if (key == QStringLiteral("show-delay")) {
        const std::optional<double> number = platform::gvarianttext::toDouble(*text);
        return number ? QVariant(*number) : QVariant();
    }
    const std::optional<bool> flag = platform::gvarianttext::toBool(*text);
    return flag ? QVariant(*flag) : QVariant();
}

void GnomeDockDomain::write(const QString &key, const QVariant &value)
{
    const QString s = QString::fromLatin1(schema);
    bool done = false;
    if (!value.isValid())
        done = m_settings.reset(s, key);
    else if (key == QStringLiteral("show-delay") && isNumber(value))
        done = m_settings.set(s, key, platform::gvarianttext::fromDouble(value.toDouble()));
    else if (key != QStringLiteral("show-delay") && value.metaType().id() == QMetaType::Bool)
        done = m_settings.set(s, key, platform::gvarianttext::fromBool(value.toBool()));
    else
        done = m_settings.reset(s, key); // a saved value of another type: back to the default
    if (!done)
        qCWarning(lcSystem) << "dock: cannot write" << key << "of" << s;
}
