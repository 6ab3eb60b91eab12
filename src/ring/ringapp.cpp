/*
 * Builds the ring's slots from their different sources and answers questions about a finished
 * slot. The factories set the kind first and then fill in the fields that kind can supply, leaving
 * the others empty. Icons and identifiers come partly from the workspace service, which may not be
 * installed, so the code here that asks it directly copes with a null pointer. The accessors read
 * the kind variant or the process fields and give no value when the slot is of another sort.
 */
#include "ring/ringapp.h"

#include "platform/registry.h"
#include "ring/appicons.h"
#include "ring/appsource.h"
#include "ring/filepaths.h"
#include "ring/localization.h"
#include "ring/ringitems.h"

#include <QFileInfo>

namespace {

platform::Workspace *workspace()
{
    return platform::serviceIfInstalled<platform::Workspace>();
}

// Empty both when there is no workspace and when it finds no entry at the path.
std::optional<QString> entryIdentifier(const QUrl &entry)
{
    if (auto *ws = workspace())
        if (std::optional<platform::DesktopEntry> found = ws->entryAt(entry.toLocalFile()))
            return found->id;
    return std::nullopt;
}

} // namespace

std::optional<qint32> RingApp::pid() const
{
    // A real running app wins over a staged identifier.
    return running ? std::optional<qint32>(running->pid) : stagedPID;
}

std::optional<int> RingApp::moreCount() const
{
    if (const More *more = std::get_if<More>(&kind))
        return more->count;
    return std::nullopt;
}

std::optional<DropActionGroup> RingApp::actionGroup() const
{
    if (const DropActionGroup *group = std::get_if<DropActionGroup>(&kind))
        return *group;
    return std::nullopt;
}

RingApp RingApp::fromRunning(const platform::RunningApp &app)
{
    RingApp entry;
    entry.kind = App{};
    // An empty localized name counts as missing. The next choice is the file name without its last
    // suffix, so "/apps/org.demo.desktop" gives "org.demo".
    if (app.localizedName && !app.localizedName->isEmpty())
        entry.name = *app.localizedName;
    else if (app.bundlePath)
        entry.name = QFileInfo(*app.bundlePath).completeBaseName();
    else
        entry.name = QStringLiteral("App");
    entry.icon = app.icon;
    // The lookup by path is made only when the running app brought no icon of its own.
    if (entry.icon.isNull() && app.bundlePath)
        entry.icon = AppSource::icon(QUrl::fromLocalFile(*app.bundlePath));
    entry.bundleID = app.bundleIdentifier;
    entry.url = app.bundleURL();
    entry.running = app;
    return entry;
}

RingApp RingApp::pinned(const AppSource::DockTile &tile)
{
    RingApp entry;
    entry.kind = App{};
    entry.name = tile.name;
    entry.icon = AppSource::icon(tile.url);
    entry.bundleID = tile.bundleID;
    entry.url = tile.url;
    return entry;
}

// The name is used as the caller gives it. Without a workspace the icon stays null and bundleID
// absent.
RingApp RingApp::found(const QUrl &entryUrl, const QString &name)
{
    RingApp entry;
    entry.kind = App{};
    entry.name = name;
    if (auto *ws = workspace())
        entry.icon = ws->iconForFile(entryUrl.toLocalFile());
    entry.bundleID = entryIdentifier(entryUrl);
    entry.url = entryUrl;
    return entry;
}

RingApp RingApp::folder(const QUrl &url)
{
    RingApp entry;
    entry.kind = Folder{};
    entry.name = FilePaths::displayName(url.toLocalFile());
    entry.icon = AppSource::icon(url);
    entry.url = url;
    return entry;
}

RingApp RingApp::trash()
{
    RingApp entry;
    entry.kind = Trash{};
    entry.name = L(QStringLiteral("Trash"));
    // Without a workspace the path is empty, so `url` is set but holds an empty URL.
    const QString path = workspace() ? workspace()->trashPath() : QString();
    entry.icon = QIcon::fromTheme(QStringLiteral("user-trash"));
    if (entry.icon.isNull() && workspace())
        entry.icon = workspace()->iconForFile(path);
    entry.url = QUrl::fromLocalFile(path);
    return entry;
}

RingApp RingApp::staged(const QUrl &entryUrl, std::optional<qint32> pid)
{
    RingApp entry;
    entry.kind = App{};
    entry.name = FilePaths::withoutAppSuffix(FilePaths::displayName(entryUrl.toLocalFile()));
    entry.icon = AppSource::icon(entryUrl);
    entry.bundleID = entryIdentifier(entryUrl);
    entry.url = entryUrl;
    // `running` stays empty, so pid() and isRunning() rest on this value alone; when it is absent
    // the slot counts as an app that is not running.
    entry.stagedPID = pid;
    return entry;
}

RingApp RingApp::fromItem(const RingItem &item)
{
    RingApp entry;
    // The slot holds its own copy of the item, which item() hands out. `url` stays absent for
    // kinds without one, such as a shortcut.
    entry.kind = item;
    entry.name = item.name;
    entry.icon = RingItems::icon(item);
    entry.url = item.url();
    return entry;
}

RingApp RingApp::actions(DropActionGroup group, QIcon tile)
{
    RingApp entry;
    entry.kind = group;
    entry.name = title(group);
    entry.icon = std::move(tile);
    return entry;
}

RingApp RingApp::more(int count)
{
    RingApp entry;
    // The count is kept as a number for moreCount() as well as in the name, so nobody has to parse
    // the text.
    entry.kind = More{count};
    entry.name = L(QStringLiteral("%@ more apps"), QString::number(count));
    return entry;
}
