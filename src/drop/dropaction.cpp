/*
 * The accessors look up the action's table row at each call and convert one field of it, so a
 * DropAction carries nothing but its case value. fromRaw() goes the other way, scanning the rows
 * for a name.
 */
#include "drop/dropaction.h"

#include "drop/actiontable.h"
#include "ring/localization.h"



namespace {

const ActionTable::Row &info(DropAction action)
{
    return ActionTable::row(action);
}

} // namespace

QList<DropAction> DropAction::allCases()
{
    QList<DropAction> all;
    all.reserve(count);
    // Relies on the cases being numbered from 0 without gaps and on `messages` staying last: a
    // case added after it would fall outside `count`.
    for (int i = 0; i < count; ++i)
        all.append(DropAction(Case(i)));
    return all;
}

std::optional<DropAction> DropAction::fromRaw(const QString &raw)
{
    for (const ActionTable::Row &row : ActionTable::rows())
        if (raw == QLatin1String(row.raw))
            return DropAction(row.id);
    return std::nullopt;
}

QString DropAction::rawValue() const { return QLatin1String(info(*this).raw); }
// The title and progress are read as UTF-8, the other strings as Latin-1, where text beyond ASCII
// would be misread.
QString DropAction::title() const { return L(QString::fromUtf8(info(*this).title)); }
QString DropAction::label() const { return QLatin1String(info(*this).label); }
QString DropAction::symbol() const { return QLatin1String(info(*this).symbol); }
DropAction::Family DropAction::family() const { return info(*this).family; }
DropAction::Group DropAction::group() const { return info(*this).group; }
DropAction::Kind DropAction::kind() const { return info(*this).kind; }
QString DropAction::progress() const { return L(QString::fromUtf8(info(*this).progress)); }
