/*
 * Turns stored preferences into typed settings. Most getters pass their key to the schema's read
 * rule and convert the answer to a flag, a number or an enum case; background() also reads the
 * store directly, for styles that have no schema row.
 */
#include "ring/settings.h"

#include "platform/permissions.h"
#include "platform/preferences.h"

#include <QVariantMap>

namespace {

QString key(const char *name)
{
    return QString::fromLatin1(name);
}

bool flag(const char *name)
{
    return SettingsSchema::read(key(name)).toBool();
}

// The legacy "haloVeil" switch of the Aura background: only a stored Boolean false counts.
bool auraVeilSwitchedOff()
{
    const QVariant legacy = platform::Preferences::standard().object(key(Settings::haloVeilKey));
    // The type is tested first because toBool() also gives false for an absent key, the number 0
    // or the text "false".
    return legacy.typeId() == QMetaType::Bool && !legacy.toBool();
}

} // namespace

namespace Settings {

void registerDefaults()
{
    QVariantMap defaults;
    for (const SettingsSchema::Row &row : SettingsSchema::rows()) {
        if (row.registered)
            defaults.insert(row.key, row.factory);
    }
    // Must follow the loop: inserting under the same key replaces the factory value the row may
    // have put there. As a registered default it carries the old switch over without writing to
    // the user's stored settings.
    if (auraVeilSwitchedOff())
        defaults.insert(backgroundKey(RingStyle::aura), toRaw(RingBackground::none));
    platform::Preferences::standard().registerDefaults(defaults);
}

WindowLayout windowLayout() { return choice<WindowLayout>(key(windowLayoutKey)); }
bool thumbnails() { return flag(thumbnailsKey); }
bool showsThumbnails() { return thumbnails() && platform::permissions::windowCapture(); }
bool middleClick() { return flag(middleClickKey); }
MouseButton mouseButton() { return choice<MouseButton>(key(mouseButtonKey)); }
RingStyle ringStyle() { return choice<RingStyle>(key(ringStyleKey)); }

// Without a row there is no schema rule to apply, so absent and unknown texts are handled here.
// For Orbit, a stored "veil" gives the veil, while a text that is no raw value gives the disc from
// standardBackground().
RingBackground background(RingStyle style)
{
    const QString name = backgroundKey(style);
    if (SettingsSchema::row(name))
        return choice<RingBackground>(name);
    const std::optional<QString> text = platform::Preferences::standard().string(name);
    const std::optional<RingBackground> value = text ? fromRaw<RingBackground>(*text) : std::nullopt;
    return value.value_or(standardBackground(style));
}

AppSet appSet() { return choice<AppSet>(key(appSetKey)); }
bool hideDock() { return flag(hideDockKey); }
bool showPlaces() { return flag(placesKey); }
bool accessibleOutline() { return flag(accessibleOutlineKey); }
double previewSize() { return SettingsSchema::read(key(previewSizeKey)).toDouble(); }
bool movesPointer() { return flag(movePointerKey); }
bool notificationBadges() { return flag(badgesKey); }
bool haptics() { return flag(hapticsKey); }
bool doubleTapForLastApp() { return flag(doubleTapKey); }
CurrentAppPick currentAppPick() { return choice<CurrentAppPick>(key(currentAppPickKey)); }
RingIconSize iconSize() { return choice<RingIconSize>(key(iconSizeKey)); }
DropResults dropResults() { return choice<DropResults>(key(dropResultsKey)); }
bool dropFolderOnRing() { return flag(dropFolderOnRingKey); }

} // namespace Settings
