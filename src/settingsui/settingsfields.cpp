#include "settingsui/settingsfields.h"

#include "platform/preferences.h"

namespace SettingsFields {

const QList<SettingsField> &all()
{
    using T = SettingsTab;
    static const QList<SettingsField> fields{
        {"layout", Settings::windowLayoutKey, T::windows},
        {"thumbnails", Settings::thumbnailsKey, T::windows},
        {"middleClick", Settings::middleClickKey, T::shortcut},
        {"mouseButton", Settings::mouseButtonKey, T::shortcut},
        {"style", Settings::ringStyleKey, T::look},
        {"appSet", Settings::appSetKey, T::apps},
        {"hideDock", Settings::hideDockKey, T::apps},
        {"badges", Settings::badgesKey, T::apps},
        {"veskBackground", "background.vesk", T::look},
        {"auraBackground", "background.aura", T::look},
        {"places", Settings::placesKey, T::apps},
        {"accessibleOutline", Settings::accessibleOutlineKey, T::look},
        {"previewSize", Settings::previewSizeKey, T::windows},
        {"movePointer", Settings::movePointerKey, T::general},
        {"haptics", Settings::hapticsKey, T::general},
        {"doubleTap", Settings::doubleTapKey, T::shortcut},
        {"currentAppPick", Settings::currentAppPickKey, T::shortcut},
        {"iconSize", Settings::iconSizeKey, T::look},
    };
    return fields;
}

namespace {

bool hasType(const QVariant &value, SettingsSchema::Type type)
{
    using Type = SettingsSchema::Type;
    switch (type) {
    case Type::boolean:
    case Type::integer:
    case Type::real:
        // Numbers and Booleans read each other, as the store reads them.
        return value.typeId() == QMetaType::Bool || value.typeId() == QMetaType::LongLong
            || value.typeId() == QMetaType::Double;
    case Type::text: return value.typeId() == QMetaType::QString;
    case Type::textArray: return value.typeId() == QMetaType::QVariantList;
    case Type::data: return value.typeId() == QMetaType::QByteArray;
    }
    return false;
}

} // namespace

QVariant value(const QString &key)
{
    const QVariant stored = platform::Preferences::standard().object(key);
    const auto row = SettingsSchema::row(key);
    if (!row)
        return stored;
    return stored.isValid() && hasType(stored, row->type) ? stored : row->factory;
}

bool boolValue(const QString &key)
{
    return value(key).toBool();
}

double realValue(const QString &key)
{
    return value(key).toDouble();
}

void write(const QString &key, const QVariant &raw)
{
    platform::Preferences::standard().set(key, raw);
}

} // namespace SettingsFields
