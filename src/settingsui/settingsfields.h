#pragma once

#include "ring/rawvalue.h"
#include "ring/settingsschema.h"
#include "settingsui/settingstab.h"

#include <QList>
#include <QVariant>

// The stored settings the Settings window edits: each field's name, its key and the page that shows it.
// The defaults are the schema's (SettingsSchema::factoryDefault), so the window and the ring never disagree.
struct SettingsField {
    const char *name;
    const char *key;
    SettingsTab page;
};

namespace SettingsFields {

// The window's stored fields, in the window's order.
const QList<SettingsField> &all();

// A key's value: the stored value when it has the schema's type, else the factory default.
QVariant value(const QString &key);
bool boolValue(const QString &key);
double realValue(const QString &key);
// Writes a raw value at once (the store announces the change; the windows copy forwards it).
void write(const QString &key, const QVariant &raw);

// An enumeration stored as its raw value: the stored case, else the default's case, else the first case.
template <class E>
E enumValue(const QString &key)
{
    const QVariant stored = value(key);
    std::optional<E> found;
    if constexpr (rawvalue::IntegerRaw<E>)
        found = fromRaw<E>(stored.toLongLong());
    else
        found = fromRaw<E>(stored.toString());
    if (!found) {
        const QVariant fallback = SettingsSchema::factoryDefault(key);
        if constexpr (rawvalue::IntegerRaw<E>)
            found = fromRaw<E>(fallback.toLongLong());
        else
            found = fromRaw<E>(fallback.toString());
    }
    return found.value_or(allCases<E>().first());
}

template <class E>
void writeEnum(const QString &key, E value)
{
    write(key, QVariant(toRaw(value)));
}

} // namespace SettingsFields
