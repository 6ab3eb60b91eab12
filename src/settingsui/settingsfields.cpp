/*
 * Ties the names of the window's stored settings to their keys and pages, and gives one way in and
 * out of the store. Reads go through SettingsSchema::read, and the typed readers just convert what
 * it returns; writes go straight to the standard Preferences. No value is cached here, so a read
 * after a write asks the schema again.
 */
#include "settingsui/settingsfields.h"

#include "platform/preferences.h"

namespace SettingsFields {

const QList<SettingsField> &all()
{
    using T = SettingsTab;
    // Built on the first call and kept until the process ends, so references into the list stay
    // valid.
    static const QList<SettingsField> fields{
        {"layout", QString::fromLatin1(Settings::windowLayoutKey), T::windows},
        {"thumbnails", QString::fromLatin1(Settings::thumbnailsKey), T::windows},
        {"middleClick", QString::fromLatin1(Settings::middleClickKey), T::shortcut},
        {"mouseButton", QString::fromLatin1(Settings::mouseButtonKey), T::shortcut},
        {"style", QString::fromLatin1(Settings::ringStyleKey), T::look},
        {"appSet", QString::fromLatin1(Settings::appSetKey), T::apps},
        {"hideDock", QString::fromLatin1(Settings::hideDockKey), T::apps},
        {"badges", QString::fromLatin1(Settings::badgesKey), T::apps},
        {"veskBackground", Settings::backgroundKey(RingStyle::vesk), T::look},
        {"auraBackground", Settings::backgroundKey(RingStyle::aura), T::look},
        {"places", QString::fromLatin1(Settings::placesKey), T::apps},
        {"accessibleOutline", QString::fromLatin1(Settings::accessibleOutlineKey), T::look},
        {"previewSize", QString::fromLatin1(Settings::previewSizeKey), T::windows},
        {"movePointer", QString::fromLatin1(Settings::movePointerKey), T::general},
        {"haptics", QString::fromLatin1(Settings::hapticsKey), T::general},
        {"doubleTap", QString::fromLatin1(Settings::doubleTapKey), T::shortcut},
        {"currentAppPick", QString::fromLatin1(Settings::currentAppPickKey), T::shortcut},
        {"iconSize", QString::fromLatin1(Settings::iconSizeKey), T::look},
    };
    return fields;
}

QVariant value(const QString &key)
{
    return SettingsSchema::read(key);
}

bool boolValue(const QString &key)
{
    return value(key).toBool();
}

// QVariant's conversion decides here: a value that can't become a number gives 0.0 rather than an
// error.
double realValue(const QString &key)
{
    return value(key).toDouble();
}

// The raw value is stored as given; the key's rule applies when it is read back.
void write(const QString &key, const QVariant &raw)
{
    platform::Preferences::standard().set(key, raw);
}

} // namespace SettingsFields
