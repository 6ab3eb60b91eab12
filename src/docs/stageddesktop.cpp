/*
 * Puts in-memory fakes in place of the platform services and fills them from the staged cast.
 * Services owns the fakes, the guards bound to them and the font to restore. The constructor
 * registers the cast and overflow entries, hands the workspace stagedIcon() as its icon source and
 * may change the application font; the destructor puts the font back. An application object must
 * exist first, because fonts are read and set here.
 */
#include "docs/stageddesktop.h"

#include "docs/stagedcast.h"
#include "platform/fake/fakedisplayoptions.h"
#include "platform/fake/fakedockfavorites.h"
#include "platform/fake/fakesymbolichotkeys.h"
#include "platform/fake/fakeworkspace.h"
#include "platform/iconlookup.h"
#include "platform/paths.h"
#include "platform/registry.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QMimeDatabase>

namespace {

// The icon of a staged path: a cast entry's theme icon, a folder's, or the file type's. Never null.
QIcon stagedIcon(const QHash<QString, QStringList> &entryIcons, const QString &path)
{
    namespace icons = platform::iconlookup;
    // Entries come first and are matched by exact path. If the theme has none of an entry's icons,
    // it gets the generic application icon.
    if (const auto found = entryIcons.constFind(path); found != entryIcons.cend()) {
        const QIcon icon = icons::theme(*found);
        return icon.isNull() ? icons::genericApplication() : icon;
    }
    const QString downloads = platform::paths::downloads();
    // Tested before the general folder case, which would otherwise give Downloads a plain folder
    // icon. Cleaning both paths makes a trailing slash irrelevant.
    if (QDir::cleanPath(path) == QDir::cleanPath(downloads)) {
        const QIcon icon = icons::theme({QStringLiteral("folder-download"), QStringLiteral("folder")});
        return icon.isNull() ? icons::genericFile(true) : icon;
    }
    if (QFileInfo(path).isDir()) {
        const QIcon icon = icons::theme({QStringLiteral("folder")});
        return icon.isNull() ? icons::genericFile(true) : icon;
    }
    // The sample files are empty: their type is read from the name alone.
    static const QMimeDatabase mimes;
    const QMimeType type = mimes.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    // Names run from specific to general: a .pdf tries its own type's icon, then the icon of its
    // family, then plain text.
    const QIcon icon = icons::theme({type.iconName(), type.genericIconName(), QStringLiteral("text-x-generic")});
    return icon.isNull() ? icons::genericFile(false) : icon;
}

} // namespace

// Members are destroyed in reverse order, so the guards go before the fakes they refer to; keep
// the fakes declared first. `previousFont` is read while this struct is built, before the
// constructor's body can change the font.
struct StagedDesktop::Services {
    platform::FakeWorkspace workspace;
    platform::FakeSymbolicHotKeys hotKeys;
    platform::FakeDisplayOptions display;
    platform::FakeDockFavorites dock;
    platform::ScopedService<platform::Workspace> workspaceGuard{workspace};
    platform::ScopedService<platform::SymbolicHotKeys> hotKeysGuard{hotKeys};
    platform::ScopedService<platform::DisplayOptions> displayGuard{display};
    platform::ScopedService<platform::DockFavorites> dockGuard{dock};
    QFont previousFont = QGuiApplication::font();
};

StagedDesktop::StagedDesktop() : m_services(std::make_unique<Services>())
{
    platform::iconlookup::useInstalledThemes();
    platform::FakeWorkspace &ws = m_services->workspace;
    ws.trash = platform::paths::trash();
    QHash<QString, QStringList> entryIcons;
    QList<DocsShots::Member> members = DocsShots::cast();
    // `members` is a copy, so appending leaves the shared list behind cast() as it was.
    members += DocsShots::overflow();
    QStringList favourites;
    for (const DocsShots::Member &m : members) {
        const QString id = QFileInfo(m.path).completeBaseName();
        platform::DesktopEntry entry = platform::FakeWorkspace::entry(id, m.name, m.path);
        // The entry holds one icon name, while `entryIcons` keeps the whole list for stagedIcon()
        // to fall back through.
        entry.iconName = m.icons.value(0);
        ws.entries.push_back(entry);
        entryIcons.insert(m.path, m.icons);
    }
    // Only the cast goes on the dock; the overflow apps are installed but not favourites.
    // Favourites are file names such as "mail.desktop", whereas the entry id is "mail".
    for (const DocsShots::Member &m : DocsShots::cast())
        favourites << QFileInfo(m.path).fileName();
    m_services->dock.list = favourites;
    // The table is captured by value because the function outlives this constructor.
    ws.icons = [entryIcons](const QString &path) { return stagedIcon(entryIcons, path); };

    // The pictures use the desktop's own face where it is installed, as a Linux desktop shows it.
    if (QFontDatabase::families().contains(QStringLiteral("Cantarell"))) {
        QFont font = QGuiApplication::font();
        font.setFamilies({QStringLiteral("Cantarell")});
        QGuiApplication::setFont(font);
    }
}

StagedDesktop::~StagedDesktop()
{
    QGuiApplication::setFont(m_services->previousFont);
}

platform::FakeWorkspace &StagedDesktop::workspace()
{
    return m_services->workspace;
}
