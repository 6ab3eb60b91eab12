/*
 * Turns the flat list of client windows into running apps and follows each app's run from one
 * listing to the next. list() ties windows to processes and processes to an identity, merges those
 * that share one, updates the runs and publishes a process table for processesOf. find() takes a
 * fresh listing, while isTerminated and liveProcesses work from the runs the last listing left and
 * check the start times again. A run's members are told apart by pid and start time together,
 * because the system reuses pids.
 */
#include "platform/appgroups.h"

#include "platform/procinfo.h"

#include <QMutexLocker>
#include <QSet>
#include <QTimer>

#include <algorithm>

namespace platform {

namespace {

// Pid 42 started at 1000 ms gives "42@1000"; a later process that receives pid 42 gets another key
// and so cannot inherit the remembered program or entry.
QString processKey(qint32 pid, const QDateTime &started)
{
    return QString::number(pid) + QLatin1Char('@') + QString::number(started.toMSecsSinceEpoch());
}

// Bounds on what is remembered of windows and processes that have gone; past them it is read anew.
constexpr qsizetype rememberedWindows = 8192;
constexpr qsizetype rememberedProcesses = 4096;

} // namespace

AppGroups::AppGroups(ClientWindows &windows, DesktopEntryIndex &index, qint32 ownPid)
    : m_windows(windows), m_index(index), m_own(ownPid)
{
}

// A failed read is cached as well, so a process that has gone is not looked up again within the
// same turn.
std::optional<QDateTime> AppGroups::startTime(qint32 pid) const
{
    auto found = m_starts.constFind(pid);
    if (found != m_starts.cend())
        return *found;
    const std::optional<QDateTime> started = procinfo::startTime(pid);
    noteStart(pid, started);
    return started;
}

void AppGroups::noteStart(qint32 pid, const std::optional<QDateTime> &started) const
{
    // Only the insertion into an empty cache arms the timer, so one clearing serves every start
    // time noted in the turn.
    if (m_starts.isEmpty()) // forget what was read when this turn of the event loop ends
        QTimer::singleShot(0, &m_context, [this] { m_starts.clear(); });
    m_starts.insert(pid, started);
}

// Tries the start time remembered for one of the windows before reading it. The pid must match
// too, as a window id may come back under another process. The result also goes into the per-turn
// cache, where lives() finds it.
std::optional<QDateTime> AppGroups::startOf(qint32 pid, const std::vector<const ClientWindow *> &windows)
{
    for (const ClientWindow *window : windows) {
        auto seen = m_windowStarts.constFind(window->id);
        if (seen != m_windowStarts.cend() && seen->first == pid) {
            noteStart(pid, seen->second);
            return seen->second;
        }
    }
    const std::optional<QDateTime> started = startTime(pid);
    if (!started)
        return std::nullopt;
    if (m_windowStarts.size() > rememberedWindows)
        m_windowStarts.clear();
    for (const ClientWindow *window : windows)
        m_windowStarts.insert(window->id, {pid, *started});
    return started;
}

// The returned reference points into m_processes and holds only until the next call, which may
// clear or rehash the table.
const AppGroups::Process &AppGroups::process(qint32 pid, const QDateTime &started, const ClientWindow &first)
{
    if (m_processes.size() > rememberedProcesses)
        m_processes.clear();
    Process &info = m_processes[processKey(pid, started)];
    m_index.all(); // brings the index up to date, so that its scan count tells whether it changed
    // A new record starts with scan -1 and is therefore matched at once. Later scans match the
    // entry again but keep an executable that was already found.
    if (info.scan != m_index.scans()) {
        if (!info.executable)
            info.executable = procinfo::executable(pid);
        if (!info.executable)
            info.executable = procinfo::commandName(pid);
        info.entry = m_index.match(first.className, first.instanceName, info.executable.value_or(QString()));
        info.scan = m_index.scans();
    }
    return info;
}

// The prefixes keep the three kinds of identity apart, so a desktop entry and an unmatched window
// class with the same text do not merge.
QString AppGroups::identityOf(qint32 pid, const QDateTime &started, const Process &info, const ClientWindow &first) const
{
    // This process stays apart: the ring leaves it out, and must not leave out the other copies of the
    // program with it.
    if (pid != m_own) {
        if (info.entry)
            return QStringLiteral("entry:") + info.entry->id;
        if (!first.className.isEmpty())
            return QStringLiteral("class:") + first.className;
    }
    return QStringLiteral("process:") + processKey(pid, started);
}

bool AppGroups::lives(const Member &member) const
{
    // A process that has gone yields no start time and compares unequal, and so does a new process
    // that reuses the pid.
    return startTime(member.pid) == member.started;
}

// Keeps a run going while any earlier member is listed or still alive. If members started at 100
// and 200 and the first one ends, the launch date stays 100, so older snapshots still match the
// run.
void AppGroups::continueRun(const QString &identity, const std::vector<Member> &now)
{
    Run &run = m_runs[identity];
    const auto listed = [&](const Member &member) {
        return std::any_of(now.cbegin(), now.cend(), [&](const Member &m) {
            return m.pid == member.pid && m.started == member.started;
        });
    };
    // This has to come before the new members are added: the run counts as ended only if none of
    // the old ones remain. A run just created by the lookup above has no members and takes the
    // same path.
    std::erase_if(run.members, [&](const Member &member) { return !listed(member) && !lives(member); });
    if (run.members.empty()) {
        // Every process of the last run has gone: this is a new run, launched when its oldest process started.
        run = Run{};
        for (const Member &member : now)
            if (!run.launchDate.isValid() || member.started < run.launchDate)
                run.launchDate = member.started;
    }
    // The launch date of a run that goes on stays, so that the app stays the same app.
    for (const Member &member : now)
        if (!std::any_of(run.members.cbegin(), run.members.cend(), [&](const Member &m) {
                return m.pid == member.pid && m.started == member.started;
            }))
            run.members.push_back(member);
}

// Listed runs were already pruned by continueRun. A run without windows is kept while one of its
// processes lives, so an app whose windows come back continues under its old launch date.
void AppGroups::forgetEndedRuns(const QSet<QString> &listed)
{
    for (auto it = m_runs.begin(); it != m_runs.end();) {
        if (!listed.contains(it.key()))
            std::erase_if(it->members, [&](const Member &member) { return !lives(member); });
        it = it->members.empty() ? m_runs.erase(it) : std::next(it);
    }
}

std::vector<AppGroups::App> AppGroups::list()
{
    const std::vector<ClientWindow> windows = m_windows.windows();
    if (const std::optional<quint32> active = m_windows.activeWindow())
        noteActive(*active);

    // The processes, in the order of their first window.
    std::vector<qint32> order;
    // The pointers refer to elements of `windows`, which must stay unchanged until the grouping is
    // done.
    QHash<qint32, std::vector<const ClientWindow *>> byProcess;
    for (const ClientWindow &window : windows) {
        if (!window.pid || *window.pid <= 0)
            continue;
        auto &own = byProcess[*window.pid];
        if (own.empty())
            order.push_back(*window.pid);
        own.push_back(&window);
    }

    std::vector<App> apps;
    // Holds indices rather than pointers, because `apps` may reallocate as it grows.
    QHash<QString, size_t> byIdentity;
    QHash<QString, std::vector<Member>> members;
    QHash<qint32, QDateTime> starts;
    for (qint32 pid : order) {
        const std::vector<const ClientWindow *> &own = byProcess[pid];
        const std::optional<QDateTime> started = startOf(pid, own);
        if (!started)
            continue; // the process has gone since the window list was read
        starts.insert(pid, *started);
        const Process &info = process(pid, *started, *own.front());
        const QString identity = identityOf(pid, *started, info, *own.front());
        auto found = byIdentity.constFind(identity);
        if (found == byIdentity.cend()) {
            found = byIdentity.insert(identity, apps.size());
            App app;
            app.identity = identity;
            app.entry = info.entry;
            apps.push_back(std::move(app));
        }
        App &app = apps[*found];
        app.pids.push_back(pid);
        members[identity].push_back({pid, *started});
    }

    // The windows of each app in client-list order, and its process: that of its most recent window.
    std::optional<std::vector<quint32>> stacking;
    QHash<qint32, size_t> appOfProcess;
    for (size_t i = 0; i < apps.size(); ++i)
        for (qint32 pid : apps[i].pids)
            appOfProcess.insert(pid, i);
    for (const ClientWindow &window : windows)
        if (window.pid && appOfProcess.contains(*window.pid))
            apps[appOfProcess.value(*window.pid)].windows.push_back(window);
    QSet<QString> listed;
    QHash<qint32, QList<qint32>> published;
    for (App &app : apps) {
        continueRun(app.identity, members.value(app.identity));
        app.launchDate = m_runs.value(app.identity).launchDate;
        listed.insert(app.identity);

        const ClientWindow *latest = nullptr;
        // Activation numbers start at 1, so 0 stands for a window never seen active and cannot win
        // here.
        for (const ClientWindow &window : app.windows)
            if (m_activeOrder.value(window.id) > (latest ? m_activeOrder.value(latest->id) : 0))
                latest = &window;
        // The stacking order matters only when there are several processes to choose from, and it
        // is fetched at most once per listing.
        if (!latest && app.pids.size() > 1) {
            if (!stacking)
                stacking = m_windows.stackingOrder();
            for (auto it = stacking->crbegin(); it != stacking->crend() && !latest; ++it)
                for (const ClientWindow &window : app.windows)
                    if (window.id == *it)
                        latest = &window;
        }
        app.pid = latest ? *latest->pid : app.pids.front();
        app.pids.removeOne(app.pid);
        app.pids.prepend(app.pid);
        app.executable = m_processes.value(processKey(app.pid, starts.value(app.pid))).executable;
        for (qint32 pid : app.pids)
            published.insert(pid, app.pids);
    }
    forgetEndedRuns(listed);
    // m_activations is not reset, so numbers given out after the clearing keep rising.
    if (m_activeOrder.size() > rememberedWindows)
        m_activeOrder.clear();

    // The table is built in full before the lock is taken, so another thread sees either the old
    // listing or the new one.
    QMutexLocker lock(&m_publishedLock);
    m_published = std::move(published);
    return apps;
}

// The launch date must match as well as the identity; otherwise a snapshot of an ended run would
// be taken for the app's next run. The pointer is good only until m_runs changes.
const AppGroups::Run *AppGroups::runOf(const RunningApp &app) const
{
    auto found = m_runs.constFind(app.identity);
    if (found == m_runs.cend() || !app.launchDate || found->launchDate != *app.launchDate)
        return nullptr;
    return &*found;
}

// Lists anew first, which also updates the runs and the published table.
std::optional<AppGroups::App> AppGroups::find(const RunningApp &app)
{
    for (App &listed : list()) {
        const bool same = app.identity.isEmpty() ? listed.pids.contains(app.pid)
                                                 : listed.identity == app.identity && app.launchDate == listed.launchDate;
        if (same)
            return std::move(listed);
    }
    return std::nullopt;
}

bool AppGroups::isTerminated(const RunningApp &app) const
{
    // Without an identity there is no run to consult, so the pid decides, along with the launch
    // date if the snapshot has one.
    if (app.identity.isEmpty()) {
        const std::optional<QDateTime> started = startTime(app.pid);
        return !started || (app.launchDate && *started != *app.launchDate);
    }
    return liveProcesses(app).empty();
}

std::vector<std::pair<qint32, QDateTime>> AppGroups::liveProcesses(const RunningApp &app) const
{
    std::vector<std::pair<qint32, QDateTime>> live;
    // isTerminated calls back into this method only for snapshots that have an identity, so the
    // two do not recurse endlessly.
    if (app.identity.isEmpty()) {
        if (!isTerminated(app))
            if (const std::optional<QDateTime> started = startTime(app.pid))
                live.emplace_back(app.pid, *started);
        return live;
    }
    if (const Run *run = runOf(app))
        for (const Member &member : run->members)
            if (lives(member))
                live.emplace_back(member.pid, member.started);
    return live;
}

QList<qint32> AppGroups::processesOf(qint32 pid) const
{
    QMutexLocker lock(&m_publishedLock);
    // A pid that the last listing did not include is answered with itself alone.
    return m_published.value(pid, QList<qint32>{pid});
}

void AppGroups::noteActive(quint32 window)
{
    // Repeated reports of the latest window change nothing: A, B, B, A leaves B at 2 and A at 3.
    // The test for zero lets the very first window in, whose missing number would otherwise equal
    // the counter.
    if (m_activeOrder.value(window) != m_activations || m_activations == 0)
        m_activeOrder.insert(window, ++m_activations);
}

// With A activated after B, C never active and the stack C, A, B from the bottom up, the result is
// A, B, C by recency and B, A, C without it.
std::vector<quint32> AppGroups::windowsOf(const App &app, bool byRecency) const
{
    std::vector<quint32> order;
    if (byRecency) {
        std::vector<std::pair<quint64, quint32>> seen;
        for (const ClientWindow &window : app.windows)
            if (const quint64 when = m_activeOrder.value(window.id))
                seen.emplace_back(when, window.id);
        std::sort(seen.begin(), seen.end(), std::greater<>());
        for (const auto &[when, id] : seen)
            order.push_back(id);
    }
    const std::vector<quint32> stacking = m_windows.stackingOrder();
    const auto own = [&](quint32 id) {
        return std::any_of(app.windows.cbegin(), app.windows.cend(), [&](const ClientWindow &w) { return w.id == id; });
    };
    // Looks into `order` as it grows, so a window placed by an earlier step is not added twice.
    const auto listed = [&](quint32 id) { return std::find(order.cbegin(), order.cend(), id) != order.cend(); };
    for (auto it = stacking.crbegin(); it != stacking.crend(); ++it)
        if (own(*it) && !listed(*it))
            order.push_back(*it);
    // Windows the stacking list does not name yet come last.
    for (const ClientWindow &window : app.windows)
        if (!listed(window.id))
            order.push_back(window.id);
    return order;
}

} // namespace platform
