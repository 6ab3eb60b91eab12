#include "dropchild/workers.h"

#include "dropchild/logging.h"

namespace DropWork {

namespace {

QList<const Family *> &served()
{
    static QList<const Family *> families;
    return families;
}

} // namespace

Family &Family::add(std::chrono::milliseconds budget, std::initializer_list<std::pair<DropAction, Maker>> workers)
{
    for (const auto &[action, maker] : workers)
        m_workers.insert(action, Worker{maker, budget});
    return *this;
}

std::optional<Route> Family::route(DropAction action, const std::optional<QString> &into) const
{
    const auto found = m_workers.constFind(action);
    if (found == m_workers.cend())
        return std::nullopt;
    Route route = found->maker(into);
    route.budget = found->budget;
    return route;
}

void serve(const QList<const Family *> &families)
{
    served() = families;
}

Route route(DropAction action, const std::optional<QString> &into)
{
    if (action.isWindowed())
        return {}; // an editor window or a sharing service does these
    if (std::optional<Route> found = DropWorkers::pictures().route(action, into))
        return *found;
    for (const Family *family : std::as_const(served()))
        if (std::optional<Route> found = family->route(action, into))
            return *found;
    qCWarning(lcDropChild) << "this drop-action child does not run" << action.rawValue();
    return {};
}

} // namespace DropWork
