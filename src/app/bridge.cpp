/*
 * Sends and receives the named messages on the process bus and checks what arrives in their
 * payloads. send() and on() turn a Message into its raw name; a missing bus or a failed call
 * leaves a warning in the log and the program goes on. The readers look at the stored type instead
 * of letting QVariant convert, and rejection() and restartArguments() build on them, so malformed
 * input ends in defaults. Nothing is kept here between calls.
 */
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
    // The caller is not told of a failure, so no step may depend on the message having arrived.
    if (!bus || !bus->post(toRaw(message), payload))
        qCWarning(lcApp) << "bridge: could not send" << toRaw(message);
}

void on(Message message, std::function<void(const QVariantMap &payload)> handler)
{
    auto *bus = platform::serviceIfInstalled<platform::ProcessBus>();
    // If listening fails, the handler is dropped and will not run for this message.
    if (!bus || !bus->listen(toRaw(message), std::move(handler)))
        qCWarning(lcApp) << "bridge: cannot listen for" << toRaw(message);
}

bool flag(const QVariantMap &payload, const QString &key)
{
    const QVariant value = payload.value(key);
    // toBool() alone would also accept the number 1 or the text "yes" as true.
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
    // A list of strings may be stored as a QStringList or as a list of variants; both are
    // accepted.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList();
    if (value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QStringList list;
    for (const QVariant &item : value.toList()) {
        // One item of another type rejects the whole list instead of being skipped, so
        // ["--settings", 3] gives none and not a shortened list.
        if (item.typeId() != QMetaType::QString)
            return std::nullopt;
        list.append(item.toString());
    }
    return list;
}

namespace {

// Takes both signed widths, since a number may be stored as either. Text such as "5" and
// floating-point values count as absent, although QVariant could convert them.
std::optional<qint64> integer(const QVariantMap &payload, const QString &key)
{
    const QVariant value = payload.value(key);
    if (value.typeId() != QMetaType::LongLong && value.typeId() != QMetaType::Int)
        return std::nullopt;
    return value.toLongLong();
}

} // namespace

QVariantMap rejectionPayload(const ShortcutRejection &rejection)
{
    QVariantMap payload{{QStringLiteral("label"), rejection.label}, {QStringLiteral("reason"), toRaw(rejection.reason)}};
    // The three installed keys are added together or not at all, which is what rejection() relies
    // on when reading them back.
    if (const std::optional<Shortcut> &installed = rejection.installed) {
        payload.insert(QStringLiteral("installedKeyCode"), installed->keyCode);
        payload.insert(QStringLiteral("installedModifiers"), installed->modifiers);
        payload.insert(QStringLiteral("installedLabel"), installed->label);
    }
    return payload;
}

ShortcutRejection rejection(const QVariantMap &payload)
{
    ShortcutRejection r;
    r.label = text(payload, QStringLiteral("label")).value_or(QString());
    r.reason = fromRaw<platform::HotKeyRefusal>(text(payload, QStringLiteral("reason")).value_or(QString()))
                   .value_or(platform::HotKeyRefusal::taken);
    const std::optional<qint64> keyCode = integer(payload, QStringLiteral("installedKeyCode"));
    const std::optional<qint64> modifiers = integer(payload, QStringLiteral("installedModifiers"));
    const std::optional<QString> label = text(payload, QStringLiteral("installedLabel"));
    // All three parts must be present with the right type; a key code and modifiers without a
    // label leave nothing installed.
    if (keyCode && modifiers && label)
        r.installed = Shortcut{*keyCode, *modifiers, *label};
    return r;
}

QStringList restartArguments(const QVariantMap &payload)
{
    const QStringList arguments = textList(payload, QStringLiteral("arguments")).value_or(QStringList());
    // The size is tested before the elements are read, and the page must be a known raw value.
    // ["--demo"] or a third argument therefore fails.
    if (arguments.size() == 2 && arguments[0] == QLatin1String("--settings")
        && fromRaw<SettingsTab>(arguments[1]).has_value())
        return arguments;
    // An absent or empty list is an ordinary restart and is not logged; a list with items of
    // another type was already reduced to empty above.
    if (!arguments.isEmpty())
        qCWarning(lcApp) << "bridge: restart with unexpected arguments; restarting without them";
    return {};
}

// Handlers call this before they read settings again, because a message only says that something
// changed.
void syncPreferences()
{
    platform::Preferences::standard().sync();
}

} // namespace Bridge
