#include "ring/settings.h"

#include "platform/permissions.h"
#include "platform/preferences.h"

#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace {

platform::Preferences &store()
{
    return platform::Preferences::standard();
}

QString key(const char *name)
{
    return QString::fromLatin1(name);
}

bool boolean(const char *name)
{
    return store().boolValue(key(name));
}

// The case a row's factory default names.
template <class E>
E factoryCase(const QString &name)
{
    if constexpr (rawvalue::IntegerRaw<E>)
        return *fromRaw<E>(SettingsSchema::factoryDefault(name).toLongLong());
    else
        return *fromRaw<E>(SettingsSchema::factoryDefault(name).toString());
}

// The stored case of a text-valued setting, else its row's factory default.
template <class E>
E storedCase(const QString &name)
{
    const std::optional<QString> text = store().string(name);
    const std::optional<E> value = text ? fromRaw<E>(*text) : std::nullopt;
    return value ? *value : factoryCase<E>(name);
}

// The legacy "haloVeil" switch of the Aura background: only a stored Boolean false counts.
bool auraVeilSwitchedOff()
{
    const QVariant legacy = store().object(key(Settings::haloVeilKey));
    return legacy.typeId() == QMetaType::Bool && !legacy.toBool();
}

} // namespace

namespace Settings {

QString backgroundKey(RingStyle style)
{
    return key(backgroundKeyPrefix) + toRaw(style);
}

void registerDefaults()
{
    QVariantMap defaults;
    for (const SettingsSchema::Row &row : SettingsSchema::rows()) {
        if (row.registered)
            defaults.insert(row.key, row.factory);
    }
    if (auraVeilSwitchedOff())
        defaults.insert(backgroundKey(RingStyle::aura), toRaw(RingBackground::none));
    store().registerDefaults(defaults);
}

WindowLayout windowLayout()
{
    return storedCase<WindowLayout>(key(windowLayoutKey));
}

bool showsThumbnails()
{
    return boolean(thumbnailsKey) && platform::permissions::windowCapture();
}

bool middleClick()
{
    return boolean(middleClickKey);
}

MouseButton mouseButton()
{
    const std::optional<MouseButton> button = fromRaw<MouseButton>(store().integer(key(mouseButtonKey)));
    return button ? *button : factoryCase<MouseButton>(key(mouseButtonKey));
}

RingStyle ringStyle()
{
    const RingStyle style = storedCase<RingStyle>(key(ringStyleKey));
    return isAvailable(style) ? style : RingStyle::glass;
}

RingBackground background(RingStyle style)
{
    const std::optional<QString> text = store().string(backgroundKey(style));
    const std::optional<RingBackground> value = text ? fromRaw<RingBackground>(*text) : std::nullopt;
    return value.value_or(standardBackground(style));
}

AppSet appSet()
{
    return storedCase<AppSet>(key(appSetKey));
}

bool hideDock()
{
    return boolean(hideDockKey);
}

bool showPlaces()
{
    return boolean(placesKey);
}

bool accessibleOutline()
{
    return boolean(accessibleOutlineKey);
}

double previewSize()
{
    const double width = store().real(key(previewSizeKey));
    // A stored NaN would pass both comparisons and reach the layout as a width; it reads as the smallest.
    if (std::isnan(width) || width < previewSizes.lowerBound)
        return previewSizes.lowerBound;
    return std::min(width, previewSizes.upperBound);
}

bool movesPointer()
{
    return boolean(movePointerKey);
}

bool notificationBadges()
{
    return boolean(badgesKey);
}

bool haptics()
{
    return boolean(hapticsKey);
}

bool doubleTapForLastApp()
{
    return boolean(doubleTapKey);
}

CurrentAppPick currentAppPick()
{
    // Only the two active choices are read; anything else, other spellings included, does nothing.
    return storedCase<CurrentAppPick>(key(currentAppPickKey));
}

RingIconSize iconSize()
{
    return storedCase<RingIconSize>(key(iconSizeKey));
}

DropResults dropResults()
{
    return storedCase<DropResults>(key(dropResultsKey));
}

bool dropFolderOnRing()
{
    return boolean(dropFolderOnRingKey);
}

} // namespace Settings
