#pragma once

#include "demo/task.h"
#include "geo/rect.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace demo {

class AxTree;
class DemoClock;
class ScriptScope;
class TakeLog;

// Finds an element in a process's accessibility tree for the clips: this process's tree is walked in
// process on the main thread (which owns its widgets), another process's away from it, so a slow app does not
// hold up the script. What is not found is noted in the take.
class AxLookup final {
public:
    using Trees = std::function<std::unique_ptr<AxTree>(qint32 pid)>;
    // `trees` gives a process's tree (none: nothing is ever found); `ownPid` is this process.
    AxLookup(Trees trees, qint32 ownPid, DemoClock &clock, ScriptScope &script, TakeLog &log);

    // The frame of the first element of `role` (and `subrole`) whose text begins with `title`.
    Task<std::optional<geo::Rect>> frame(qint32 pid, QString role, std::optional<QString> title,
                                         std::optional<QString> subrole = std::nullopt);
    // This process's element.
    Task<std::optional<geo::Rect>> ownFrame(QString role, QString title) { return frame(m_ownPid, role, title); }

private:
    Trees m_trees;
    qint32 m_ownPid;
    DemoClock &m_clock;
    ScriptScope &m_script;
    TakeLog &m_log;
};

} // namespace demo
