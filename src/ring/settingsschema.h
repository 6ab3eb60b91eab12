#pragma once

#include "ring/settingsenums.h"
#include "ring/settingskeys.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>
#include <utility>

// Every key stored in the application's own preferences domain, declared once as a row: its text, its type,
// its factory value as the raw value the store holds, and the rule by which it is read. Settings::
// registerDefaults() registers the rows marked `registered`; the ring's getters (Settings) and the Settings
// window's fields both read through read(), so the two never disagree on a stored value.
namespace Settings {

// "background." followed by the style's raw value, for every style: the one place that builds the key.
QString backgroundKey(RingStyle style);

// The allowed widths of the window-column preview, in points.
struct PreviewSizes {
    double lowerBound;
    double upperBound;
};
inline constexpr PreviewSizes previewSizes{280.0, 640.0};

} // namespace Settings

namespace SettingsSchema {

// The type a key's value is stored as.
enum class Type { boolean, integer, real, text, textArray, data };

struct Row {
    QString key;
    Type type = Type::boolean;
    // The factory value as a raw value; invalid for a key that has none (absent means "not set").
    QVariant factory;
    // Whether registerDefaults() puts the factory value in the store's registration layer.
    bool registered = false;
    // A choice: the raw values the key may hold; any other value reads as the factory value. Empty: any
    // value of the type.
    QVariantList choices;
    // A number is clamped into this range (a value that is not a number reads as the lower bound).
    std::optional<std::pair<double, double>> range;
    // A choice the system cannot use here reads as the value this gives (the stored value is kept).
    QVariant (*usable)(const QVariant &choice) = nullptr;
};

// Every row, registered ones first in the order they are registered.
const QList<Row> &rows();
// The row of a key; null for a key that is not in the schema.
const Row *row(const QString &key);
// The factory value of a key in the schema; an invalid QVariant for an unknown key or one without.
QVariant factoryDefault(const QString &key);

// The value of `key` by its row's rule, from the stored value, else the registered one, else the row's
// factory value. First the type, as the store coerces it (the text "3" is the integer 3, "1", "yes" and
// "true" are true, a number is a text): a Boolean, integer or real of another kind reads false, 0 or 0.0,
// and so does a missing one whose row has no factory value; a missing text or list without one reads as an
// invalid QVariant. Then the row's choices, range and usability. A key outside the schema reads its object
// as it is stored.
QVariant read(const QString &key);

} // namespace SettingsSchema
