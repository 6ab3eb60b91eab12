/*
 * Decides whether the dock is hidden by comparing its values with each key's hidden value, and
 * picks the dock to work on. isHidden() reads the keys first and leaves the verdict to
 * isHiddenBy(), which touches no dock.
 */
#include "system/dockdomain.h"

#include "platform/desktopsettings.h"
#include "platform/preferences.h"
#include "platform/registry.h"
#include "system/gnomedockdomain.h"
#include "system/preferencesdockdomain.h"

bool DockDomain::isNumber(const QVariant &value)
{
    return value.metaType().id() == QMetaType::Double || value.metaType().id() == QMetaType::LongLong;
}

bool DockDomain::isHidden()
{
    QHash<QString, QVariant> values;
    for (const Key &key : keys())
        values.insert(key.name, value(key.name));
    return isHiddenBy(values);
}

bool DockDomain::isHiddenBy(const QHash<QString, QVariant> &values) const
{
    for (const Key &key : keys()) {
        const QVariant now = values.value(key.name);
        // The hidden value's type picks the test. A key absent from the map yields an invalid
        // QVariant and fails either one; a whole number 1000 matches 1000.0.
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
    // Reached also when the settings service is installed but lacks the schema.
    platform::Preferences &dock = platform::Preferences::domain(QStringLiteral("com.apple.dock"));
    if (dock.exists())
        return std::make_unique<PreferencesDockDomain>(dock);
    return nullptr;
}
