/*
 * Keeps two user choices in the preferences, the set of switched-off actions and an order, and
 * applies both to a given list. The getters turn stored raw values back into actions and the
 * setters write them out. `arranged` calls both getters afresh, filtering first and sorting
 * second. Nothing is cached, so a change shows at the next call.
 */
#include "drop/actionchoices.h"

#include "platform/preferences.h"

#include <algorithm>
#include <array>

namespace ActionChoices {

QSet<DropAction> hidden()
{
    QSet<DropAction> set;
    const auto raws = platform::Preferences::standard().stringArray(QLatin1String(hiddenKey));
    for (const QString &raw : raws.value_or(QStringList{}))
        if (const auto action = DropAction::fromRaw(raw))
            set.insert(*action);
    return set;
}

void setHidden(const QSet<DropAction> &actions)
{
    QStringList raws;
    for (DropAction action : actions)
        raws.append(action.rawValue());
    // A QSet iterates in no fixed order; sorting makes equal sets store equal lists.
    raws.sort();
    platform::Preferences::standard().set(QLatin1String(hiddenKey), raws);
}

std::optional<QList<DropAction>> order()
{
    const auto raws = platform::Preferences::standard().stringArray(QLatin1String(orderKey));
    if (!raws || raws->isEmpty())
        return std::nullopt;
    QList<DropAction> actions;
    for (const QString &raw : *raws)
        if (const auto action = DropAction::fromRaw(raw); action && !actions.contains(*action))
            actions.append(*action);
    // Can be empty without being none, when no entry names an action; `arranged` then keeps the
    // given order.
    return actions;
}

void setOrder(const std::optional<QList<DropAction>> &actions)
{
    if (!actions) {
        platform::Preferences::standard().remove(QLatin1String(orderKey));
        return;
    }
    QStringList raws;
    for (DropAction action : *actions)
        raws.append(action.rawValue());
    platform::Preferences::standard().set(QLatin1String(orderKey), raws);
}

QList<DropAction> arranged(const QList<DropAction> &actions)
{
    const QSet<DropAction> off = hidden();
    QList<DropAction> kept;
    kept.reserve(actions.size());
    for (DropAction action : actions)
        if (!off.contains(action))
            kept.append(action);
    const std::optional<QList<DropAction>> saved = order();
    if (!saved)
        return kept;
    std::array<int, DropAction::count> position;
    position.fill(-1);
    for (int i = 0; i < saved->size(); ++i)
        position[(*saved)[i].value()] = i;
    // Placed actions by their place; the others after them, by their offset in the given list.
    const int placed = int(saved->size());
    // With toPNG, toJPEG saved and toJPEG, toHEIC, toPNG kept, the keys are 1, 2 + 1 = 3 and 0,
    // giving toPNG, toJPEG, toHEIC. Adding `placed` puts the others past the last saved position.
    QList<std::pair<int, DropAction>> keyed;
    keyed.reserve(kept.size());
    for (int offset = 0; offset < kept.size(); ++offset) {
        const int at = position[kept[offset].value()];
        keyed.append({at >= 0 ? at : placed + offset, kept[offset]});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<DropAction> result;
    result.reserve(keyed.size());
    for (const auto &[key, action] : keyed)
        result.append(action);
    return result;
}

} // namespace ActionChoices
