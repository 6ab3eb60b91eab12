#include "ring/settingsschema.h"

#include "ring/brand.h"
#include "ring/dropactiongroups.h"
#include "ring/settings.h"

namespace SettingsSchema {

namespace {

QString text(const char *key)
{
    return QString::fromLatin1(key);
}

QList<Row> makeRows()
{
    using namespace Settings;
    const auto background = [](RingStyle style) { return text(backgroundKeyPrefix) + toRaw(style); };
    return {
        // Registered, in the order the Settings window's table lists them.
        {text(windowLayoutKey), Type::text, toRaw(WindowLayout::arc), true},
        {text(thumbnailsKey), Type::boolean, false, true},
        {text(middleClickKey), Type::boolean, true, true},
        {text(ringStyleKey), Type::text, toRaw(Brand::defaultStyle()), true},
        {text(appSetKey), Type::text, toRaw(AppSet::dockAndOpen), true},
        {text(hideDockKey), Type::boolean, false, true},
        {text(placesKey), Type::boolean, true, true},
        {text(accessibleOutlineKey), Type::boolean, true, true},
        {text(previewSizeKey), Type::real, previewSizes.lowerBound, true},
        {text(movePointerKey), Type::boolean, true, true},
        {text(badgesKey), Type::boolean, true, true},
        {text(hapticsKey), Type::boolean, false, true},
        {text(doubleTapKey), Type::boolean, true, true},
        {text(currentAppPickKey), Type::text, toRaw(CurrentAppPick::nothing), true},
        {text(mouseButtonKey), Type::integer, qint64(toRaw(MouseButton::middle)), true},
        {text(iconSizeKey), Type::text, toRaw(RingIconSize::medium), true},
        {background(RingStyle::vesk), Type::text, toRaw(RingBackground::disc), true},
        // Registered as "none" instead when the legacy haloVeil switch is stored as false.
        {background(RingStyle::aura), Type::text, toRaw(RingBackground::veil), true},
        {text(dropResultsKey), Type::text, toRaw(DropResults::ondrelFolder), true},
        {text(dropFolderOnRingKey), Type::boolean, true, true},

        // Kept by other parts of the system, never registered.
        {text(shortcutKeyCodeKey), Type::integer, {}, false},
        {text(shortcutModifiersKey), Type::integer, {}, false},
        {text(shortcutLabelKey), Type::text, {}, false},
        {text(pinnedAppsKey), Type::textArray, {}, false},
        {text(ringItemsKey), Type::data, {}, false},
        {text(chosenLanguageKey), Type::textArray, {}, false},
        {text(menuBarLanguageKey), Type::text, {}, false},
        {text(migratedFromPrototypeKey), Type::boolean, false, false},
        {text(migratedFromVeskKey), Type::boolean, false, false},
        {text(haloVeilKey), Type::boolean, {}, false},
        {text(haloBackgroundKey), Type::text, {}, false},
        {text(glassTintAmountKey), Type::real, 0.0, false},
        {text(docsDarkWallpaperKey), Type::text, {}, false},
        {text(probeFreshForKey), Type::real, {}, false},
        {text(memoryLogKey), Type::text, {}, false},
    };
}

} // namespace

const QList<Row> &rows()
{
    static const QList<Row> all = makeRows();
    return all;
}

std::optional<Row> row(const QString &key)
{
    for (const Row &candidate : rows()) {
        if (candidate.key == key)
            return candidate;
    }
    return std::nullopt;
}

QVariant factoryDefault(const QString &key)
{
    const std::optional<Row> found = row(key);
    return found ? found->factory : QVariant();
}

} // namespace SettingsSchema
