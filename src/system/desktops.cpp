#include "system/desktops.h"

#include "platform/registry.h"
#include "platform/windowserver.h"
#include "platform/workspace.h"

#include <QCoreApplication>
#include <QLocale>
#include <QScreen>

namespace Desktops {

using platform::WindowServer;

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("Desktops", text);
}

} // namespace

QString Tile::title() const
{
    if (fullScreenApp)
        return fullScreenName.value_or(tr("Full screen"));
    return tr("Desktop %1").arg(number.value_or(int(index + 1)));
}

QString Tile::detail() const
{
    if (fullScreenApp)
        return tr("Full screen");
    if (appNames.isEmpty())
        return tr("No windows");
    return QLocale().createSeparatedList(appNames);
}

bool isAvailable()
{
    const auto *desktops = platform::serviceIfInstalled<platform::DesktopServer>();
    return desktops && desktops->count().value_or(0) > 0;
}

Display display(int count, std::optional<int> current)
{
    Display d;
    for (int i = 0; i < count; ++i)
        d.spaces.push_back(Space{spaceId(quint32(i)), std::nullopt});
    // A current desktop outside the list matches no space, as an unknown one does.
    d.current = current && *current >= 0 ? spaceId(quint32(*current)) : 0;
    return d;
}

QList<Display> displays()
{
    const auto *desktops = platform::serviceIfInstalled<platform::DesktopServer>();
    const std::optional<int> count = desktops ? desktops->count() : std::nullopt;
    if (!count || *count <= 0)
        return {};
    return {display(*count, desktops->current())};
}

AppsBySpace appsBySpace()
{
    AppsBySpace result;
    const auto *server = platform::serviceIfInstalled<WindowServer>();
    if (!server)
        return result;
    const QList<WindowServer::Window> windows = server->windows();
    const qint32 self = qint32(QCoreApplication::applicationPid());

    // A process is a regular app when it has a normal window that is not kept out of task bars; worked out
    // once per process.
    QHash<qint32, bool> regular;
    for (const WindowServer::Window &w : windows)
        if (w.pid && w.kind == WindowServer::Kind::Normal && !w.skipsTaskbar)
            regular[*w.pid] = true;

    for (const WindowServer::Window &w : windows) { // frontmost first
        if (w.kind != WindowServer::Kind::Normal && w.kind != WindowServer::Kind::Dialog)
            continue;
        if (!w.pid || *w.pid == self || !regular.value(*w.pid))
            continue;
        if (w.opacity && *w.opacity <= 0)
            continue;
        if (!w.frame || w.frame->width() < 120 || w.frame->height() < 80)
            continue;
        // A window on every desktop, or on none known, belongs to no single desktop.
        if (!w.desktop || *w.desktop == WindowServer::allDesktops)
            continue;
        QList<qint32> &list = result[spaceId(*w.desktop)];
        if (!list.contains(*w.pid))
            list.push_back(*w.pid);
    }
    return result;
}

std::optional<QString> displayID(const QScreen *screen)
{
    if (!screen)
        return std::nullopt;
    return screen->name();
}

QList<Tile> tiles(const QList<Display> &displays, const std::optional<QString> &displayID, const AppsBySpace &apps)
{
    // The running apps are listed once for the call; each process is then looked up in that snapshot.
    QHash<qint32, platform::RunningApp> running;
    if (auto *workspace = platform::serviceIfInstalled<platform::Workspace>())
        for (const platform::RunningApp &app : workspace->runningApplications())
            running.insert(app.pid, app);
    return tiles(displays, displayID, apps, [&](qint32 pid) -> std::optional<platform::RunningApp> {
        const auto it = running.constFind(pid);
        return it == running.cend() ? std::nullopt : std::optional(*it);
    });
}

QList<Tile> tiles(const QList<Display> &displays, const std::optional<QString> &displayID, const AppsBySpace &apps,
                  const AppLookup &lookup)
{
    // 1. The display: the only one whatever its id, else the first whose id matches ignoring case.
    qsizetype chosen = -1;
    if (displays.size() == 1) {
        chosen = 0;
    } else {
        const QString wanted = displayID.value_or(QString());
        for (qsizetype i = 0; i < displays.size() && chosen < 0; ++i)
            if (displays[i].id.compare(wanted, Qt::CaseInsensitive) == 0)
                chosen = i;
    }
    if (chosen < 0)
        return {};
    const Display &display = displays[chosen];

    // 2. Desktop numbers continue across displays: count the Desktops of the displays before this one.
    int running = 0;
    for (const Display &d : displays) {
        if (d.id == display.id)
            break;
        for (const Space &s : d.spaces)
            running += s.isDesktop() ? 1 : 0;
    }

    QHash<qint32, std::optional<platform::RunningApp>> found;
    const auto app = [&](qint32 pid) -> const std::optional<platform::RunningApp> & {
        auto it = found.find(pid);
        if (it == found.end())
            it = found.insert(pid, lookup ? lookup(pid) : std::nullopt);
        return *it;
    };

    // 3. One tile per space, in the display's order.
    QList<Tile> result;
    for (qsizetype i = 0; i < display.spaces.size(); ++i) {
        const Space &space = display.spaces[i];
        Tile tile;
        tile.id = space.id;
        tile.index = qint64(i);
        tile.fullScreenApp = space.fullScreenApp;
        tile.isCurrent = space.id == display.current;
        if (space.isDesktop())
            tile.number = ++running;
        QStringList keys;
        for (qint32 pid : apps.value(space.id)) {
            const auto &a = app(pid);
            // Two processes of one app (same desktop entry) make one entry.
            const QString key = a && a->bundleIdentifier ? *a->bundleIdentifier : QString::number(pid);
            if (keys.contains(key))
                continue;
            keys << key;
            tile.apps << pid;
            if (a && a->localizedName)
                tile.appNames << *a->localizedName;
            if (a && a->bundleURL())
                tile.appURLs << *a->bundleURL();
        }
        if (space.fullScreenApp) {
            if (const auto &a = app(*space.fullScreenApp)) {
                tile.fullScreenName = a->localizedName;
                tile.fullScreenURL = a->bundleURL();
            }
        }
        result << tile;
    }
    return result;
}

void missionControl()
{
    if (auto *workspace = platform::serviceIfInstalled<platform::Workspace>())
        workspace->beep();
}

} // namespace Desktops
