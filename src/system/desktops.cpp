#include "system/desktops.h"

#include "platform/desktoppicture.h"
#include "platform/registry.h"
#include "platform/windowserver.h"
#include "platform/workspace.h"
#include "ring/localization.h"
#include "system/logging.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImageReader>
#include <QLocale>
#include <QScreen>

namespace Desktops {

using platform::WindowServer;

namespace {

// The thumbnail's longer side at most, in pixels.
constexpr int thumbnailSide = 400;

QImage thumbnail(QImage image)
{
    if (image.width() > thumbnailSide || image.height() > thumbnailSide)
        image = image.scaled(thumbnailSide, thumbnailSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

std::optional<QImage> thumbnailOfFile(const QString &path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true); // upright, as the picture's orientation says
    QSize size = reader.size();
    if (size.isValid() && (size.width() > thumbnailSide || size.height() > thumbnailSide)) {
        // Decode at thumbnail size where the format can, instead of the whole picture.
        size.scale(thumbnailSide, thumbnailSide, Qt::KeepAspectRatio);
        reader.setScaledSize(size);
    }
    QImage image = reader.read();
    if (image.isNull()) {
        qCWarning(lcSystem) << "desktop picture not read:" << path << reader.errorString();
        return std::nullopt;
    }
    return thumbnail(std::move(image));
}

// The last picture made: which source it came from and the result, failures included, so that a picture
// that cannot be read is not tried again while its source stays the same.
struct PictureCache {
    QString key;
    std::optional<QImage> image;
    QDeadlineTimer until = QDeadlineTimer(QDeadlineTimer::Forever);
};
std::optional<PictureCache> pictureCache;

} // namespace

QString Tile::title() const
{
    if (fullScreenApp)
        return fullScreenName.value_or(L(QStringLiteral("Full screen")));
    return L(QStringLiteral("Desktop %@"), number ? qint64(*number) : index + 1);
}

QString Tile::detail() const
{
    if (fullScreenApp)
        return L(QStringLiteral("Full screen"));
    if (appNames.isEmpty())
        return L(QStringLiteral("No windows"));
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
    const auto *workspace = platform::serviceIfInstalled<platform::Workspace>();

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
        // Listed under the app's process id: the processes of an app that runs one per window are one app.
        const qint32 app = workspace ? workspace->appProcesses(*w.pid).value(0, *w.pid) : *w.pid;
        QList<qint32> &list = result[spaceId(*w.desktop)];
        if (!list.contains(app))
            list.push_back(app);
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

std::optional<QImage> picture(const QScreen *screen)
{
    auto *source = platform::serviceIfInstalled<platform::DesktopPicture>();
    if (!screen || !source)
        return std::nullopt;
    if (const std::optional<QString> file = source->file(false)) {
        const QString key = QStringLiteral("file:") + *file;
        if (!pictureCache || pictureCache->key != key)
            pictureCache = PictureCache{key, thumbnailOfFile(*file)};
        return pictureCache->image;
    }
    // Without a named file, the background drawn on the root window, cut to the screen. Reading it costs a
    // copy of the whole display, so the result is kept for a minute; a new background shows after that.
    const QRect area = screen->geometry();
    const QString key = QStringLiteral("root:%1,%2,%3x%4").arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height());
    if (pictureCache && pictureCache->key == key && !pictureCache->until.hasExpired())
        return pictureCache->image;
    std::optional<QImage> image;
    if (std::optional<QImage> root = source->rootPicture()) {
        const QRect part = area.intersected(root->rect());
        if (!part.isEmpty())
            image = thumbnail(root->copy(part));
    }
    pictureCache = PictureCache{key, image, QDeadlineTimer(60 * 1000)};
    return image;
}

void missionControl()
{
    platform::beep();
}

} // namespace Desktops
