#include "ring/settingsschema.h"

#include "platform/preferences.h"
#include "ring/brand.h"
#include "ring/settingsenums.h"

#include <algorithm>
#include <cmath>

namespace SettingsSchema {

namespace {

QString text(const char *key)
{
    return QString::fromLatin1(key);
}

// The raw values of a closed set, as a choice row lists them.
template <class E>
QVariantList choicesOf()
{
    QVariantList raw;
    for (E value : allCases<E>()) {
        if constexpr (rawvalue::IntegerRaw<E>)
            raw << QVariant(qint64(toRaw(value)));
        else
            raw << QVariant(toRaw(value));
    }
    return raw;
}

template <class E>
Row choice(const QString &key, E factory)
{
    Row row{key, rawvalue::IntegerRaw<E> ? Type::integer : Type::text, {}, true, choicesOf<E>(), {}, nullptr};
    if constexpr (rawvalue::IntegerRaw<E>)
        row.factory = qint64(toRaw(factory));
    else
        row.factory = toRaw(factory);
    return row;
}

Row flag(const char *key, bool factory)
{
    return {text(key), Type::boolean, factory, true, {}, {}, nullptr};
}

// A look the system cannot draw (Liquid Glass before the system has it) is drawn as Glass.
QVariant drawableStyle(const QVariant &raw)
{
    const std::optional<RingStyle> style = fromRaw<RingStyle>(raw.toString());
    return style && !isAvailable(*style) ? QVariant(toRaw(RingStyle::glass)) : raw;
}

Row background(RingStyle style)
{
    // Registered as "none" instead for Aura when the legacy haloVeil switch is stored as false.
    return choice(Settings::backgroundKey(style), standardBackground(style));
}

} // namespace

} // namespace SettingsSchema

QString Settings::backgroundKey(RingStyle style)
{
    return QString::fromLatin1(backgroundKeyPrefix) + toRaw(style);
}

namespace SettingsSchema {

namespace {

QList<Row> makeRows()
{
    using namespace Settings;
    Row style = choice(text(ringStyleKey), Brand::defaultStyle());
    style.usable = drawableStyle;
    Row previewSize{text(previewSizeKey), Type::real, previewSizes.lowerBound, true, {}, {}, nullptr};
    previewSize.range = std::pair(previewSizes.lowerBound, previewSizes.upperBound);
    const auto kept = [](const char *key, Type type, QVariant factory = {}) {
        return Row{text(key), type, std::move(factory), false, {}, {}, nullptr};
    };
    return {
        // Registered, in the order the Settings window's table lists them.
        choice(text(windowLayoutKey), WindowLayout::arc),
        flag(thumbnailsKey, false),
        flag(middleClickKey, true),
        style,
        choice(text(appSetKey), AppSet::dockAndOpen),
        flag(hideDockKey, false),
        flag(placesKey, true),
        flag(accessibleOutlineKey, true),
        previewSize,
        flag(movePointerKey, true),
        flag(badgesKey, true),
        flag(hapticsKey, false),
        flag(doubleTapKey, true),
        choice(text(currentAppPickKey), CurrentAppPick::nothing),
        choice(text(mouseButtonKey), MouseButton::middle),
        choice(text(iconSizeKey), RingIconSize::medium),
        background(RingStyle::vesk),
        background(RingStyle::aura),
        choice(text(dropResultsKey), DropResults::ondrelFolder),
        flag(dropFolderOnRingKey, true),

        // Kept by other parts of the system, never registered.
        kept(shortcutKeyCodeKey, Type::integer),
        kept(shortcutModifiersKey, Type::integer),
        kept(shortcutLabelKey, Type::text),
        kept(pinnedAppsKey, Type::textArray),
        kept(ringItemsKey, Type::data),
        kept(chosenLanguageKey, Type::textArray),
        kept(menuBarLanguageKey, Type::text),
        kept(onboardingDoneKey, Type::boolean, false),
        kept(onboardingStepKey, Type::integer),
        kept(updateChecksKey, Type::boolean),
        kept(migratedFromPrototypeKey, Type::boolean, false),
        kept(migratedFromVeskKey, Type::boolean, false),
        kept(haloVeilKey, Type::boolean),
        kept(haloBackgroundKey, Type::text),
        kept(glassTintAmountKey, Type::real, 0.0),
        kept(docsDarkWallpaperKey, Type::text),
        kept(probeFreshForKey, Type::real),
        kept(probeRestKey, Type::boolean),
        kept(probeHoldKey, Type::integer),
        kept(staleAfterKey, Type::integer),
        kept(memoryLogKey, Type::text),
    };
}

// The value under the key as the row's type, the way the store's typed reads coerce it.
QVariant coerced(const Row &row)
{
    const platform::Preferences &store = platform::Preferences::standard();
    switch (row.type) {
    case Type::boolean: return store.boolValue(row.key);
    case Type::integer: return store.integer(row.key);
    case Type::real: return store.real(row.key);
    case Type::text: {
        const std::optional<QString> value = store.string(row.key);
        return value ? QVariant(*value) : QVariant();
    }
    case Type::textArray: {
        const std::optional<QStringList> value = store.stringArray(row.key);
        return value ? QVariant(*value) : QVariant();
    }
    case Type::data: {
        const std::optional<QByteArray> value = store.data(row.key);
        return value ? QVariant(*value) : QVariant();
    }
    }
    return {};
}

} // namespace

const QList<Row> &rows()
{
    static const QList<Row> all = makeRows();
    return all;
}

const Row *row(const QString &key)
{
    for (const Row &candidate : rows()) {
        if (candidate.key == key)
            return &candidate;
    }
    return nullptr;
}

QVariant factoryDefault(const QString &key)
{
    const Row *found = row(key);
    return found ? found->factory : QVariant();
}

QVariant read(const QString &key)
{
    const Row *r = row(key);
    if (!r)
        return platform::Preferences::standard().object(key);
    // A key neither stored nor registered reads its factory value, whatever reads it first: a process or a
    // window that reads before registering agrees with one that reads after.
    QVariant value = r->factory.isValid() && !platform::Preferences::standard().object(key).isValid()
                         ? r->factory
                         : coerced(*r);
    if (!r->choices.isEmpty() && !r->choices.contains(value))
        value = r->factory;
    if (r->range) {
        const double number = value.toDouble();
        // A stored NaN would pass both comparisons; it reads as the smallest.
        value = std::isnan(number) ? r->range->first : std::clamp(number, r->range->first, r->range->second);
    }
    if (r->usable)
        value = r->usable(value);
    return value;
}

} // namespace SettingsSchema
