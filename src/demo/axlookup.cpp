/*
 * Searches a process's accessibility tree from a coroutine, with the process id deciding where the
 * search runs. One closure serves both cases: called in place for this process, handed to
 * OffThread and awaited for another. A missing tree source, a missing tree and a missing element
 * all end as nullopt with one note.
 */
#include "demo/axlookup.h"

#include "demo/axroles.h"
#include "demo/axtree.h"
#include "demo/democlock.h"
#include "demo/scriptscope.h"
#include "demo/takelog.h"

namespace demo {

AxLookup::AxLookup(Trees trees, qint32 ownPid, DemoClock &clock, ScriptScope &script, TakeLog &log)
    : m_trees(std::move(trees)), m_ownPid(ownPid), m_clock(clock), m_script(script), m_log(log)
{
}

Task<std::optional<geo::Rect>> AxLookup::frame(qint32 pid, QString role, std::optional<QString> title,
                                               std::optional<QString> subrole)
{
    // The closure holds copies of everything but the clock, which must therefore outlive a running
    // search.
    DemoClock *clock = &m_clock;
    std::function<std::optional<geo::Rect>()> search = [trees = m_trees, pid, role, title, subrole,
                                                        clock]() -> std::optional<geo::Rect> {
        std::unique_ptr<AxTree> tree = trees(pid);
        if (!tree)
            return std::nullopt;
        return axSearch(*tree, {role}, title, subrole, AxLimits{14, 4000, 5.0, [clock] { return clock->now(); }});
    };
    std::optional<geo::Rect> found;
    if (m_trees) {
        if (pid == m_ownPid) {
            found = search();
        } else {
            // The awaiter is a named local: GCC 12 destroys some temporaries of a co_await expression twice.
            OffThread<std::optional<geo::Rect>> offThread{m_clock, m_script.scope(), std::move(search)};
            found = co_await offThread;
        }
    }
    // This runs after the await, so the AxLookup must outlive its task.
    if (!found)
        m_log.note(AxRoles::notFound(role, title.value_or(QString())));
    co_return found;
}

} // namespace demo
