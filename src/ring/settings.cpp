#include "ring/settings.h"

#include "drop/dropaction.h"
#include "platform/preferences.h"
#include "ring/brand.h"
#include "system/thumbnailcache.h"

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

template <class E>
std::optional<E> stored(const QString &name)
{
    const std::optional<QString> text = store().string(name);
    return text ? fromRaw<E>(*text) : std::nullopt;
}

// The legacy "haloVeil" switch of the Aura background: only a stored Boolean counts.
QString auraBackgroundDefault()
{
    const QVariant legacy = store().object(QStringLiteral("haloVeil"));
    if (legacy.typeId() == QMetaType::Bool && !legacy.toBool())
        return toRaw(RingBackground::none);
    return toRaw(RingBackground::veil);
}

} // namespace

namespace Settings {

QString backgroundKey(RingStyle style)
{
    return QStringLiteral("background.") + toRaw(style);
}

void registerDefaults()
{
    const QVariantMap defaults{
        {key(windowLayoutKey), toRaw(WindowLayout::arc)},
        {key(thumbnailsKey), false},
        {key(middleClickKey), true},
        {key(ringStyleKey), toRaw(Brand::defaultStyle())},
        {key(appSetKey), toRaw(AppSet::dockAndOpen)},
        {key(hideDockKey), false},
        {key(placesKey), true},
        {key(accessibleOutlineKey), true},
        {key(previewSizeKey), previewSizes.lowerBound},
        {key(movePointerKey), true},
        {key(badgesKey), true},
        {key(hapticsKey), false},
        {key(doubleTapKey), true},
        {key(currentAppPickKey), toRaw(CurrentAppPick::nothing)},
        {key(mouseButtonKey), toRaw(MouseButton::middle)},
        {key(iconSizeKey), toRaw(RingIconSize::medium)},
        {backgroundKey(RingStyle::vesk), toRaw(RingBackground::disc)},
        {backgroundKey(RingStyle::aura), auraBackgroundDefault()},
        {key(DropAction::resultsKey), toRaw(DropAction::Results::ondrelFolder)},
        {key(DropAction::folderOnRingKey), true},
    };
    store().registerDefaults(defaults);
}

WindowLayout windowLayout()
{
    return stored<WindowLayout>(key(windowLayoutKey)).value_or(WindowLayout::arc);
}

WindowLayout effectiveWindowLayout()
{
    return windowLayout();
}

bool showsThumbnails()
{
    return boolean(thumbnailsKey) && ThumbnailCache::hasPermission();
}

bool middleClick()
{
    return boolean(middleClickKey);
}

MouseButton mouseButton()
{
    const qint64 raw = store().integer(key(mouseButtonKey));
    if (raw == toRaw(MouseButton::forward))
        return MouseButton::forward;
    if (raw == toRaw(MouseButton::back))
        return MouseButton::back;
    return MouseButton::middle;
}

RingStyle ringStyle()
{
    const RingStyle style = stored<RingStyle>(key(ringStyleKey)).value_or(Brand::defaultStyle());
    return isAvailable(style) ? style : RingStyle::glass;
}

RingBackground background(RingStyle style)
{
    return stored<RingBackground>(backgroundKey(style)).value_or(standardBackground(style));
}

AppSet appSet()
{
    return stored<AppSet>(key(appSetKey)).value_or(AppSet::dockAndOpen);
}

AppSet effectiveAppSet()
{
    return appSet();
}

bool hideDock()
{
    return boolean(hideDockKey);
}

bool effectiveHideDock()
{
    return hideDock();
}

bool showPlaces()
{
    return boolean(placesKey);
}

bool effectivePlaces()
{
    return showPlaces();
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

bool effectiveBadges()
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
    return stored<CurrentAppPick>(key(currentAppPickKey)).value_or(CurrentAppPick::nothing);
}

RingIconSize iconSize()
{
    return stored<RingIconSize>(key(iconSizeKey)).value_or(RingIconSize::medium);
}

} // namespace Settings
