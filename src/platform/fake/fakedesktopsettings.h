#pragma once

#include "platform/desktopsettings.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QTimer>

namespace platform {

// Desktop settings in memory: installed schemas, stored values and the defaults that reset returns to.
// Every request is recorded ("get s k", "set s k v", "reset s k", "fetch s k").
class FakeDesktopSettings final : public DesktopSettings {
public:
    QSet<QString> schemas;
    QHash<QString, QString> values;   // "schema key" → value text
    QHash<QString, QString> defaults; // "schema key" → the value after a reset
    QSet<QString> refused;            // "schema key" whose writes fail
    QStringList log;

    static QString slot(const QString &schema, const QString &key) { return schema + u' ' + key; }

    bool hasSchema(const QString &schema) override { return schemas.contains(schema); }
    std::optional<QString> get(const QString &schema, const QString &key) override
    {
        log << QStringLiteral("get %1").arg(slot(schema, key));
        if (!schemas.contains(schema) || !values.contains(slot(schema, key)))
            return std::nullopt;
        return values.value(slot(schema, key));
    }
    bool set(const QString &schema, const QString &key, const QString &value) override
    {
        log << QStringLiteral("set %1 %2").arg(slot(schema, key), value);
        if (!schemas.contains(schema) || refused.contains(slot(schema, key)))
            return false;
        values.insert(slot(schema, key), value);
        return true;
    }
    bool reset(const QString &schema, const QString &key) override
    {
        log << QStringLiteral("reset %1").arg(slot(schema, key));
        if (!schemas.contains(schema))
            return false;
        if (defaults.contains(slot(schema, key)))
            values.insert(slot(schema, key), defaults.value(slot(schema, key)));
        else
            values.remove(slot(schema, key));
        return true;
    }
    void fetch(const QString &schema, const QString &key, std::function<void(std::optional<QString>)> done) override
    {
        log << QStringLiteral("fetch %1").arg(slot(schema, key));
        std::optional<QString> value;
        if (schemas.contains(schema) && values.contains(slot(schema, key)))
            value = values.value(slot(schema, key));
        QTimer::singleShot(0, [done = std::move(done), value] { done(value); });
    }
};

} // namespace platform
