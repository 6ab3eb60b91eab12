/*
 * Reads, writes, saves and restores desktop settings, and passes app, window and desktop calls on
 * to the services given at construction. A setting lives either in a GNOME schema, as GVariant
 * text, or in the com.apple.dock Preferences domain, as a list of tile maps; whether the schema is
 * installed decides this for the dock, while dock folders live in the domain in both cases. read()
 * and write() turn either form into plain strings and string lists. saveWhole() and restoreWhole()
 * carry the domain's tiles unconverted and are meant to be used as a pair.
 */
#include "platform/linuxdesktopdriver.h"

#include "platform/desktopentries.h"
#include "platform/desktopsettings.h"
#include "platform/gvarianttext.h"
#include "platform/logging.h"
#include "platform/openwith.h"
#include "platform/paths.h"
#include "platform/preferences.h"
#include "platform/screengeometry.h"
#include "platform/windowserver.h"

#include <QFileInfo>

namespace platform {

namespace {

constexpr const char *interfaceSchema = "org.gnome.desktop.interface";
constexpr const char *backgroundSchema = "org.gnome.desktop.background";
constexpr const char *shellSchema = "org.gnome.shell";

// Where a setting is kept in the GNOME schemas; both fields are empty for a setting that has no
// schema.
struct Slot {
    QString schema;
    QString key;
};

// Dock folders give an empty slot, so has(), read(), write() and domainKey() each deal with that
// setting before they look at a slot's schema.
Slot slotOf(DesktopDriver::Setting setting)
{
    switch (setting) {
    case DesktopDriver::Setting::appearance:
        return {QString::fromLatin1(interfaceSchema), QStringLiteral("color-scheme")};
    case DesktopDriver::Setting::wallpaper:
        return {QString::fromLatin1(backgroundSchema), QStringLiteral("picture-uri")};
    case DesktopDriver::Setting::wallpaperDark:
        return {QString::fromLatin1(backgroundSchema), QStringLiteral("picture-uri-dark")};
    case DesktopDriver::Setting::dock:
        return {QString::fromLatin1(shellSchema), QStringLiteral("favorite-apps")};
    case DesktopDriver::Setting::dockFolders:
        return {}; // always our own domain
    }
    return {};
}

// One GVariant string ("'prefer-dark'"); none for anything else.
std::optional<QString> unquoted(const QString &text)
{
    // The array parser does the unquoting: 'prefer-dark' becomes ['prefer-dark'], a list of one.
    // The size check then refuses text that parses as no string or as several.
    const std::optional<QStringList> one = gvarianttext::toStringArray(QLatin1Char('[') + text + QLatin1Char(']'));
    if (!one || one->size() != 1)
        return std::nullopt;
    return one->constFirst();
}

QString stringArray(const QStringList &list)
{
    // A bare [] names no element type in GVariant text, so the empty list has to spell out that it
    // is an array of strings.
    if (list.isEmpty())
        return QStringLiteral("@as []");
    QStringList quoted;
    for (const QString &item : list)
        quoted << gvarianttext::quoted(item);
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

Preferences &dockDomain()
{
    return Preferences::domain(QStringLiteral("com.apple.dock"));
}

} // namespace

// The five services are kept by reference and must outlive the driver; only the index of desktop
// entries is its own.
LinuxDesktopDriver::LinuxDesktopDriver(DesktopSettings &settings, Workspace &workspace, WindowServer &windows,
                                       DesktopServer &desktops, OpenWith &openWith)
    : m_settings(settings), m_workspace(workspace), m_windows(windows), m_desktops(desktops), m_openWith(openWith),
      m_index(std::make_unique<DesktopEntryIndex>())
{
}

LinuxDesktopDriver::~LinuxDesktopDriver() = default;

bool LinuxDesktopDriver::has(Setting setting)
{
    // Without GNOME Shell the dock is our Preferences domain, which can always be written; the dock's
    // folders are always there.
    if (setting == Setting::dock || setting == Setting::dockFolders)
        return true;
    // These settings have no domain to fall back on, so they exist only where their schema is
    // installed.
    return m_settings.hasSchema(slotOf(setting).schema);
}

QVariantMap LinuxDesktopDriver::dockTile(const QString &entryPath, const QString &id)
{
    QVariantMap file{{QStringLiteral("_CFURLString"), QUrl::fromLocalFile(entryPath).toString(QUrl::FullyEncoded)},
                     {QStringLiteral("_CFURLStringType"), 15}};
    QVariantMap data{{QStringLiteral("file-data"), file}, {QStringLiteral("bundle-identifier"), id}};
    return {{QStringLiteral("tile-data"), data}};
}

// An invalid result means that there is no usable value, which differs from an empty list. write()
// takes an invalid value as a request to clear the setting, so the two must not be confused.
QVariant LinuxDesktopDriver::read(Setting setting)
{
    if (setting == Setting::dockFolders) {
        const std::optional<QVariantList> tiles = dockDomain().array(QStringLiteral("persistent-others"));
        if (!tiles)
            return {};
        QStringList folders;
        for (const QVariant &tile : *tiles) {
            // A tile that is not a map turns into an empty map here, has no tile type and is
            // skipped.
            const QVariantMap entry = tile.toMap();
            if (entry.value(QStringLiteral("tile-type")).toString() != QLatin1String("directory-tile"))
                continue;
            const QVariantMap file =
                entry.value(QStringLiteral("tile-data")).toMap().value(QStringLiteral("file-data")).toMap();
            const QUrl url(file.value(QStringLiteral("_CFURLString")).toString());
            if (url.isLocalFile())
                folders << url.toLocalFile();
        }
        return folders;
    }
    const Slot slot = slotOf(setting);
    // write() and domainKey() make this same test, which keeps all of them on the same store.
    if (setting == Setting::dock && !m_settings.hasSchema(slot.schema)) {
        // Our own domain: the IDs of its tiles, read back from the tiles we write.
        const std::optional<QVariantList> tiles = dockDomain().array(QStringLiteral("persistent-apps"));
        if (!tiles)
            return {};
        QStringList ids;
        for (const QVariant &tile : *tiles) {
            const QVariantMap data = tile.toMap().value(QStringLiteral("tile-data")).toMap();
            const QString id = data.value(QStringLiteral("bundle-identifier")).toString();
            // The suffix gives both stores one form: a tile's "editor" is returned as
            // "editor.desktop", as the shell's own list has it, and write() cuts it off again.
            if (!id.isEmpty())
                ids << id + QStringLiteral(".desktop");
        }
        return ids;
    }
    const std::optional<QString> text = m_settings.get(slot.schema, slot.key);
    if (!text)
        return {};
    if (setting == Setting::dock) {
        // Text that is no array of strings gives an invalid value, not an empty dock.
        if (const std::optional<QStringList> ids = gvarianttext::toStringArray(*text))
            return *ids;
        return {};
    }
    if (const std::optional<QString> value = unquoted(*text))
        return *value;
    return {};
}

// An invalid value clears the setting: the key is removed from our domain, or reset in its schema.
// A valid empty list is stored as an empty list.
bool LinuxDesktopDriver::write(Setting setting, const QVariant &value)
{
    if (setting == Setting::dockFolders) {
        if (!value.isValid()) {
            dockDomain().remove(QStringLiteral("persistent-others"));
            return true;
        }
        // Only the folder tiles are replaced: any file tiles of that section stay as they are.
        QVariantList tiles;
        // Kept tiles move to the front and the folders follow in the order given: file A, folder
        // B, file C written with folder D becomes A, C, D.
        for (const QVariant &tile : dockDomain().array(QStringLiteral("persistent-others")).value_or(QVariantList{}))
            if (tile.toMap().value(QStringLiteral("tile-type")).toString() != QLatin1String("directory-tile"))
                tiles << tile;
        for (const QString &folder : value.toStringList()) {
            const QVariantMap file{{QStringLiteral("_CFURLString"), QUrl::fromLocalFile(folder).toString(QUrl::FullyEncoded)},
                                   {QStringLiteral("_CFURLStringType"), 15}};
            // The label is the last part of the path, "Projects" for "/home/me/Projects"; a path
            // ending in a slash would give an empty one.
            const QVariantMap data{{QStringLiteral("file-data"), file},
                                   {QStringLiteral("file-label"), QFileInfo(folder).fileName()}};
            tiles << QVariantMap{{QStringLiteral("tile-type"), QStringLiteral("directory-tile")},
                                 {QStringLiteral("tile-data"), data}};
        }
        // Inserting into the map replaces this one key and leaves the rest of the domain alone.
        return dockDomain().edit([&](QVariantMap &all) { all.insert(QStringLiteral("persistent-others"), tiles); });
    }
    const Slot slot = slotOf(setting);
    if (setting == Setting::dock && !m_settings.hasSchema(slot.schema)) {
        if (!value.isValid()) {
            dockDomain().remove(QStringLiteral("persistent-apps"));
            return true;
        }
        QVariantList tiles;
        for (const QString &file : value.toStringList()) {
            // IDs are accepted with or without the suffix, whose length is 8: "editor.desktop" and
            // "editor" both look up "editor".
            const QString id = file.endsWith(QStringLiteral(".desktop")) ? file.chopped(8) : file;
            // A tile needs the path of its entry, so an ID the index does not know is left out and
            // the write goes on with the others.
            if (const std::optional<DesktopEntry> entry = m_index->byId(id))
                tiles << dockTile(entry->path, id);
        }
        return dockDomain().edit([&](QVariantMap &all) { all.insert(QStringLiteral("persistent-apps"), tiles); });
    }
    if (!value.isValid())
        return m_settings.reset(slot.schema, slot.key);
    // The counterpart of the parsing in read(): an array for the dock, one quoted string for the
    // appearance and the wallpapers.
    const QString text = setting == Setting::dock ? stringArray(value.toStringList())
                                                  : gvarianttext::quoted(value.toString());
    return m_settings.set(slot.schema, slot.key, text);
}

namespace {

// The key of our own dock domain that holds a setting, when the setting lives there.
std::optional<QString> domainKey(DesktopDriver::Setting setting, DesktopSettings &settings)
{
    // Tested first because this setting has an empty slot, with no schema to ask about.
    if (setting == DesktopDriver::Setting::dockFolders)
        return QStringLiteral("persistent-others");
    if (setting == DesktopDriver::Setting::dock && !settings.hasSchema(slotOf(setting).schema))
        return QStringLiteral("persistent-apps");
    return std::nullopt;
}

} // namespace

// The form of the result depends on the store, raw tiles or what read() gives, so it should go
// only to restoreWhole() for the same setting.
QVariant LinuxDesktopDriver::saveWhole(Setting setting)
{
    // The domain's tiles as they are: spacers, labels, file tiles and apps that are not installed here
    // included, which the IDs read() gives would lose.
    if (const std::optional<QString> key = domainKey(setting, m_settings))
        return dockDomain().storedObject(*key);
    return read(setting);
}

// The store is chosen again here, not remembered from the save: the dock's schema must be present
// or absent as it was then, or tiles would reach write(), which expects IDs.
bool LinuxDesktopDriver::restoreWhole(Setting setting, const QVariant &saved)
{
    if (const std::optional<QString> key = domainKey(setting, m_settings)) {
        if (!saved.isValid()) {
            dockDomain().remove(*key);
            return true;
        }
        return dockDomain().edit([&](QVariantMap &all) { all.insert(*key, saved); });
    }
    return write(setting, saved);
}

QString LinuxDesktopDriver::desktopFolder()
{
    return paths::desktop();
}

QString LinuxDesktopDriver::downloadsFolder()
{
    return paths::downloads();
}

std::vector<DesktopEntry> LinuxDesktopDriver::installedApps()
{
    return m_index->shown();
}

std::optional<QString> LinuxDesktopDriver::defaultApp(const QString &mimeType)
{
    return m_index->defaultHandler(mimeType);
}

// This process is left out, so a caller that quits or hides every app in the list does not act on
// itself.
std::vector<RunningApp> LinuxDesktopDriver::runningApps()
{
    std::vector<RunningApp> apps;
    for (RunningApp &app : m_workspace.runningApplications())
        if (app.pid != m_workspace.ownPid())
            apps.push_back(std::move(app));
    return apps;
}

QList<qint32> LinuxDesktopDriver::processes(const RunningApp &app)
{
    return m_workspace.appProcesses(app.pid);
}

bool LinuxDesktopDriver::quit(const RunningApp &app)
{
    return m_workspace.quit(app);
}

bool LinuxDesktopDriver::hide(const RunningApp &app)
{
    return m_workspace.hide(app);
}

bool LinuxDesktopDriver::activate(const RunningApp &app)
{
    return m_workspace.activate(app);
}

// Without items the app is simply started; with items they are handed to it to open.
bool LinuxDesktopDriver::open(const QString &entryPath, const QList<QUrl> &items)
{
    if (items.isEmpty())
        return m_workspace.openApplication(entryPath);
    return m_openWith.open(items, entryPath);
}

QList<DesktopDriver::Window> LinuxDesktopDriver::windows()
{
    QList<Window> list;
    for (const WindowServer::Window &w : m_windows.windows()) {
        if (w.kind != WindowServer::Kind::Normal && w.kind != WindowServer::Kind::Dialog)
            continue;
        // The frame starts out as none, so a window whose frame is not known is still listed.
        Window window{w.id, w.pid, w.title, std::nullopt, w.desktop, w.isMinimized};
        if (w.frame) {
            const QRect top = screens::fromSystem(*w.frame);
            window.frame = geo::Rect(top.x(), top.y(), top.width(), top.height());
        }
        list << window;
    }
    return list;
}

// Position and size are rounded separately, so the far edge can move by a pixel: x 10.5 with width
// 99.5 becomes 11 and 100, ending at 111 instead of 110.
bool LinuxDesktopDriver::moveResize(quint32 window, const geo::Rect &frame)
{
    // Event coordinates have their origin at the top; the window server's frames at the bottom.
    const geo::Rect system = screens::toSystem(QRect(qRound(frame.minX()), qRound(frame.minY()),
                                                     qRound(frame.width()), qRound(frame.height())));
    return m_windows.moveResize(window, system.origin, system.size);
}

bool LinuxDesktopDriver::close(quint32 window)
{
    return m_windows.close(window);
}

std::optional<int> LinuxDesktopDriver::desktopCount()
{
    return m_desktops.count();
}

std::optional<int> LinuxDesktopDriver::currentDesktop()
{
    return m_desktops.current();
}

// The index is passed on without a range check here, and the result is the desktop server's
// answer.
bool LinuxDesktopDriver::showDesktop(int index)
{
    return m_desktops.show(index);
}

} // namespace platform
