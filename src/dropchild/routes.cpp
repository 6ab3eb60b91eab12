/*
 * Keeps the list of families a drop-action child serves and finds the one that runs a given
 * action. serve() must come first: until then the list is empty, draws() answers false and route()
 * gives back an empty Route.
 */
#include "dropchild/dropwork.h"

#include "dropchild/logging.h"

#include <algorithm>

namespace DropWork {

namespace {

QList<const Family *> &served()
{
    // Holds plain pointers, so a served family has to outlive the lookups made here.
    static QList<const Family *> families;
    return families;
}

} // namespace

Family &Family::add(std::chrono::milliseconds budget, std::initializer_list<std::pair<DropAction, Maker>> workers,
                    Drawing drawing)
{
    for (const auto &[action, maker] : workers)
        m_workers.insert(action, Worker{maker, budget, drawing});
    return *this;
}

bool Family::draws(DropAction action) const
{
    const auto found = m_workers.constFind(action);
    return found != m_workers.cend() && found->drawing == Drawing::may;
}

std::optional<Route> Family::route(DropAction action, const std::optional<QString> &into) const
{
    const auto found = m_workers.constFind(action);
    if (found == m_workers.cend())
        return std::nullopt;
    // The maker runs anew on each request, and the family's budget then replaces any the maker
    // set.
    Route route = found->maker(into);
    route.budget = found->budget;
    return route;
}

void serve(const QList<const Family *> &families)
{
    served() = families;
}

bool draws(DropAction action)
{
    const QList<const Family *> &families = served();
    return std::any_of(families.begin(), families.end(), [action](const Family *family) { return family->draws(action); });
}

Route route(DropAction action, const std::optional<QString> &into)
{
    if (action.isWindowed())
        return {}; // an editor window or a sharing service does these
    // The first family in serving order that knows the action wins, even if a later one has it
    // too.
    for (const Family *family : std::as_const(served()))
        if (std::optional<Route> found = family->route(action, into))
            return *found;
    qCWarning(lcDropChild) << "this drop-action child does not run" << action.rawValue();
    return {};
}

} // namespace DropWork
