/*
 * Builds the right-click menu of a ring entry as a list of titles and closures. build() fills in
 * absent collaborators, then adds the sections from top to bottom: windows, new commands, options,
 * and the app's own commands or Open. The closures hold copies of the app, window or URL, so they
 * can run after build() and its arguments are gone. What the workspace can do is looked up again
 * when an item runs.
 */
#include "system/dockmenu.h"

#include "platform/fileviewer.h"
#include "platform/registry.h"
#include "platform/workspace.h"
#include "ring/appsource.h"
#include "ring/localization.h"
#include "ring/pinnedapps.h"
#include "ring/ringapp.h"
#include "ring/settings.h"
#include "system/appexpose.h"
#include "system/logging.h"
#include "system/windowsource.h"

#include <QTextBoundaryFinder>

namespace DockMenu {

namespace {

// The user-perceived characters of a text (grapheme clusters), so that shortening never splits one.
QStringList characters(const QString &text)
{
    QStringList list;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    // The finder starts at 0 and returns -1 past the last boundary, so each round appends the
    // piece between two neighbouring boundaries and an empty text gives an empty list.
    while (finder.toNextBoundary() != -1) {
        list << text.mid(start, finder.position() - start);
        start = finder.position();
    }
    return list;
}

platform::Workspace *workspace()
{
    return platform::serviceIfInstalled<platform::Workspace>();
}

void fillDefaults(Services &s)
{
    if (!s.isTrusted)
        s.isTrusted = WindowSource::isTrusted;
    if (!s.windows)
        s.windows = [](qint32 pid) { return WindowSource::windows(pid); };
    if (!s.mainWindow)
        s.mainWindow = WindowSource::mainWindow;
    if (!s.newCommands)
        s.newCommands = [](qint32 pid) { return AppCommands::newCommands(pid); };
    if (!s.glideToWindow)
        s.glideToWindow = [](const WindowInfo &) {};
}

QList<MenuItem> windowItems(const platform::RunningApp &app, const QList<WindowInfo> &windows, const Services &s)
{
    QList<MenuItem> items;
    // The main window is asked for once for the whole list, and not at all when there are no
    // windows to mark.
    const std::optional<WindowElement> main = windows.isEmpty() ? std::nullopt : s.mainWindow(app.pid);
    for (const WindowInfo &window : windows) {
        auto glide = s.glideToWindow;
        MenuItem item = MenuItem::command(windowTitle(window.title), [window, app, glide] {
            WindowSource::raise(window, app);
            glide(window);
        });
        item.iconName = QStringLiteral("window");
        // Minimized is tested first, so a main window that is minimized gets the mixed mark and
        // not the tick.
        if (window.isMinimized)
            item.state = MenuItem::State::mixed;
        else if (main && *main == window.element)
            item.state = MenuItem::State::on;
        items << item;
    }
    return items;
}

QList<MenuItem> options(const QUrl &url)
{
    QList<MenuItem> items;
    // With the openOnly set the submenu holds just Show in Folder. Otherwise the one item offered
    // depends on whether the URL is shown now; unlike Hide, its action is fixed at this moment and
    // does not look again.
    if (Settings::appSet() != AppSet::openOnly) {
        if (PinnedApps::shows(url))
            items << MenuItem::command(L(QStringLiteral("Remove from Ring")), [url] {
                PinnedApps::adopt();
                PinnedApps::remove(url);
            }, true);
        else
            items << MenuItem::command(L(QStringLiteral("Keep on Ring")), [url] {
                PinnedApps::adopt();
                PinnedApps::add(url);
            }, true);
    }
    items << MenuItem::command(L(QStringLiteral("Show in Folder")), [url] {
        if (auto *viewer = platform::serviceIfInstalled<platform::FileViewer>())
            viewer->reveal(url.toLocalFile());
        else
            qCWarning(lcSystem) << "app menu: no file viewer to reveal" << url;
    });
    return items;
}

QList<MenuItem> appItems(const platform::RunningApp &app)
{
    QList<MenuItem> items;
    if (AppExpose::isAvailable())
        items << MenuItem::command(L(QStringLiteral("Show All Windows")), [app] { AppExpose::show(app); });
    platform::Workspace *ws = workspace();
    // Without a workspace the title falls back to Hide, and the action then does nothing.
    const bool hidden = ws && ws->isHidden(app);
    // The title tells the state when the menu was built; the action looks again when it runs.
    items << MenuItem::command(hidden ? L(QStringLiteral("Unhide")) : L(QStringLiteral("Hide")), [app] {
        platform::Workspace *w = workspace();
        if (!w)
            return;
        const bool nowHidden = w->isHidden(app);
        // Unhides or hides by the state found now: if the app was hidden after the menu was built,
        // an item titled Hide shows it again.
        if (!(nowHidden ? w->unhide(app) : w->hide(app)))
            qCInfo(lcSystem) << "app menu: process" << app.pid << "had no window to" << (nowHidden ? "show" : "hide");
    }, true);
    items << MenuItem::command(L(QStringLiteral("Quit")), [app] {
        platform::Workspace *w = workspace();
        if (!w || !w->quit(app))
            qCInfo(lcSystem) << "app menu: process" << app.pid << "had no window to close";
    }, true);
    MenuItem force = MenuItem::command(L(QStringLiteral("Force Quit")), [app] {
        platform::Workspace *w = workspace();
        if (!w || !w->forceQuit(app))
            qCWarning(lcSystem) << "app menu: could not force process" << app.pid << "to quit";
    }, true);
    // The alternate is added directly after Quit, the item whose place it takes.
    force.isAlternate = true;
    items << force;
    return items;
}

} // namespace

QString windowTitle(const QString &title)
{
    if (title.isEmpty())
        return L(QStringLiteral("Untitled"));
    const QStringList chars = characters(title);
    if (chars.size() <= 64)
        return title;
    // Counts grapheme clusters, not UTF-16 units. A title of 65 characters keeps 0 to 30 and 33 to
    // 64, so two characters give way to one "…" and the result is 64 long.
    return chars.mid(0, 31).join(QString()) + QStringLiteral("…") + chars.mid(chars.size() - 32).join(QString());
}

MenuModel build(const RingApp &entry, const std::optional<QList<WindowInfo>> &windows, Services services)
{
    // The services came by value, so filling the gaps leaves the caller's copy as it was. From
    // here on every field can be called without a check.
    fillDefaults(services);
    MenuModel menu;
    if (entry.running && services.isTrusted()) {
        const platform::RunningApp &app = *entry.running;
        // An empty list from the caller counts as loaded and is used as it is; only an absent one
        // leads to a read.
        const QList<MenuItem> windowList = windowItems(app, windows ? *windows : services.windows(app.pid), services);
        menu << windowList;
        // Each separator is tied to its section having items, so an empty section leaves no stray
        // line.
        if (!windowList.isEmpty())
            menu << MenuItem::separator();
        QList<MenuItem> commands;
        for (const AppCommand &command : services.newCommands(app.pid))
            commands << AppCommands::menuItem(command, app);
        menu << commands;
        if (!commands.isEmpty())
            menu << MenuItem::separator();
    }
    // Independent of whether the app runs or windows may be read; an entry without a local file
    // has no Options.
    if (entry.url && entry.url->isLocalFile()) {
        menu << MenuItem::submenu(L(QStringLiteral("Options")), options(*entry.url));
        menu << MenuItem::separator();
    }
    if (entry.running)
        menu << appItems(*entry.running);
    else
        menu << MenuItem::command(L(QStringLiteral("Open")), [entry] { AppSource::open(entry); });
    return menu;
}

} // namespace DockMenu
