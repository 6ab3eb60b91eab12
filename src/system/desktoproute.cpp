/*
 * Turns a stored map of keyboard shortcuts into the key presses that lead from one Desktop to
 * another. hotkeys() reads the map from the preferences, hotkey() takes one shortcut out of it and
 * falls back on a standard key where the caller gives one, and route() prefers the target's direct
 * shortcut, else counts presses of the left or right move. Nothing here presses a key or keeps
 * state: the functions that take a map work from their arguments alone.
 */
#include "system/desktoproute.h"

#include "platform/preferences.h"

#include <QVariantList>

namespace Desktops {

namespace {

bool isNumber(const QVariant &value)
{
    // A plain Int or a numeric string is refused, so a map built in code must hold qlonglong,
    // double or bool values.
    switch (value.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

std::optional<QVariantMap> map(const QVariant &value)
{
    if (value.metaType().id() != QMetaType::QVariantMap)
        return std::nullopt;
    return value.toMap();
}

// The three parameters (character, key code, flags) when they are all numbers.
std::optional<QList<qint64>> parameters(const QVariantMap &entry)
{
    const std::optional<QVariantMap> value = map(entry.value(QStringLiteral("value")));
    if (!value)
        return std::nullopt;
    const QVariant list = value->value(QStringLiteral("parameters"));
    if (list.metaType().id() != QMetaType::QVariantList)
        return std::nullopt;
    // The length is left to hotkey() to check; here one element that is not a number rejects the
    // whole list.
    QList<qint64> numbers;
    for (const QVariant &element : list.toList()) {
        if (!isNumber(element))
            return std::nullopt;
        numbers << element.toLongLong();
    }
    return numbers;
}

} // namespace

QVariantMap hotkeys()
{
    const std::optional<QVariantMap> all = platform::Preferences::domain(QStringLiteral("com.apple.symbolichotkeys"))
                                               .dictionary(QStringLiteral("AppleSymbolicHotKeys"));
    if (!all)
        return {};
    for (const QVariant &entry : *all)
        if (!map(entry))
            return {};
    return *all;
}

std::optional<HotKey> hotkey(int id, const QVariantMap &hotkeys, std::optional<std::pair<int, quint64>> standard)
{
    const QVariantMap entry = map(hotkeys.value(QString::number(id))).value_or(QVariantMap());
    const QVariant enabledValue = entry.value(QStringLiteral("enabled"));
    const bool enabled = isNumber(enabledValue) ? enabledValue.toBool() : standard.has_value();
    // The size is tested before at() is called, since at() needs an index inside the list.
    if (const std::optional<QList<qint64>> p = parameters(entry); p && p->size() == 3 && p->at(1) != noKey) {
        // A key that cannot be posted as a key event (outside 0 … 65535, or negative flags) counts as none.
        if (p->at(1) >= 0 && p->at(1) <= 0xFFFF && p->at(2) >= 0)
            return HotKey{enabled, int(p->at(1)), quint64(p->at(2))};
    }
    if (!standard)
        return std::nullopt;
    return HotKey{enabled, standard->first, standard->second};
}

bool hasDirectShortcuts(const QVariantMap &hotkeys)
{
    for (int id = firstDesktopHotKey; id <= lastDesktopHotKey; ++id) {
        const QVariant enabled = map(hotkeys.value(QString::number(id))).value_or(QVariantMap()).value(QStringLiteral("enabled"));
        if (isNumber(enabled) && enabled.toBool())
            return true;
    }
    return false;
}

bool hasDirectShortcuts()
{
    return true;
}

std::optional<Route> route(qsizetype from, qsizetype to, std::optional<int> number, const QVariantMap &hotkeys)
{
    // Tested before the from == to check, so a direct shortcut is returned even for the Desktop
    // already shown. Desktop 3 looks up id 117 + 3 = 120. With no standard key passed, an entry
    // that lacks its enabled value counts as off.
    if (number && *number >= 1 && *number <= 16)
        if (const std::optional<HotKey> direct = hotkey(117 + *number, hotkeys, std::nullopt); direct && direct->enabled)
            return Route::shortcut(direct->keyCode, direct->flags);
    if (from == to)
        return std::nullopt;
    // From index 1 to index 4 this gives right and 4 - 1 = 3 presses; from 4 to 1, left and 4 - 1
    // = 3. An empty map still yields steps, through the standard arrows.
    const bool right = from < to;
    const std::optional<HotKey> step = right ? hotkey(moveRightHotKey, hotkeys, std::pair(rightArrowKey, arrowFlags))
                                             : hotkey(moveLeftHotKey, hotkeys, std::pair(leftArrowKey, arrowFlags));
    if (!step || !step->enabled)
        return std::nullopt;
    return Route::steps(right, int(right ? to - from : from - to), step->keyCode, step->flags);
}

QString describe(const Route &route)
{
    if (route.kind == Route::Kind::shortcut)
        return QStringLiteral("shortcut(keyCode: %1, flags: %2)").arg(route.keyCode).arg(route.flags);
    return QStringLiteral("steps(right: %1, count: %2, keyCode: %3, flags: %4)")
        .arg(route.right ? QStringLiteral("true") : QStringLiteral("false"))
        .arg(route.count)
        .arg(route.keyCode)
        .arg(route.flags);
}

} // namespace Desktops
