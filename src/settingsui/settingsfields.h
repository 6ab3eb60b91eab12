#pragma once

#include "ring/rawvalue.h"
#include "ring/settings.h"
#include "settingsui/settingstab.h"

#include <QList>
#include <QVariant>

// The stored settings the Settings window edits: each field's name, its key and the page that shows it.
// Every field reads through its key's rule in the settings schema, the rule the ring's getters read by, so
// the window shows what the ring does.
struct SettingsField {
    const char *name;
    QString key;
    SettingsTab page;
};

namespace SettingsFields {

// The window's stored fields, in the window's order.
const QList<SettingsField> &all();

// A key's value by its schema row's rule (SettingsSchema::read).
QVariant value(const QString &key);
bool boolValue(const QString &key);
double realValue(const QString &key);
// Writes a raw value at once (the store announces the change; the windows copy forwards it).
void write(const QString &key, const QVariant &raw);

// An enumeration stored as its raw value, by its row's rule (Settings::choice).
template <class E>
E enumValue(const QString &key)
{
    return Settings::choice<E>(key);
}

template <class E>
void writeEnum(const QString &key, E value)
{
    write(key, QVariant(toRaw(value)));
}

} // namespace SettingsFields
