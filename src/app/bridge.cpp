#include "app/bridge.h"

#include "app/logging.h"
#include "settingsui/settingstab.h"
#include "platform/preferences.h"
#include "platform/processbus.h"
#include "platform/registry.h"

namespace Bridge {

void send(Message message, const QVariantMap &payload)
{
    auto *bus = platform::serviceIfInstalled<platform::ProcessBus>();
    if (!bus || !bus->post(toRaw(message), payload))
        qCWarning(lcApp) << "bridge: could not send" << toRaw(message);
}

void on(Message message, std::function<void(const QVariantMap &payload)> handler)
{
    auto *bus = platform::serviceIfInstalled<platform::ProcessBus>();
    if (!bus || !bus->listen(toRaw(message), std::move(handler)))
        qCWarning(lcApp) << "bridge: cannot listen for" << toRaw(message);
}

bool flag(const QVariantMap &payload, const QString &key)
{
    const QVariant value = payload.value(key);
    return value.typeId() == QMetaType::Bool && value.toBool();
}

std::optional<QString> text(const QVariantMap &payload, const QString &key)
{
    const QVariant value = payload.value(key);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

std::optional<QStringList> textList(const QVariantMap &payload, const QString &key)
{
    const QVariant value = payload.value(key);
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList();
    if (value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QStringList list;
    for (const QVariant &item : value.toList()) {
        if (item.typeId() != QMetaType::QString)
            return std::nullopt;
        list.append(item.toString());
    }
    return list;
}

QStringList restartArguments(const QVariantMap &payload)
{
    const QStringList arguments = textList(payload, QStringLiteral("arguments")).value_or(QStringList());
    if (arguments.size() == 2 && arguments[0] == QLatin1String("--settings")
        && fromRaw<SettingsTab>(arguments[1]).has_value())
        return arguments;
    if (!arguments.isEmpty())
        qCWarning(lcApp) << "bridge: restart with unexpected arguments; restarting without them";
    return {};
}

void syncPreferences()
{
    platform::Preferences::standard().sync();
}

} // namespace Bridge
