/*
 * Supplies the picture for each kind of ring item and carries out what opening an item does.
 * icon() chooses by kind among saved images, theme icons, workspace and app icons, and drawn
 * tiles; collectionTile() calls it again for the members, so the two recurse through nested
 * collections. Pictures are kept in two static caches without locks, so calls that reach them must
 * stay on one thread. The shortcut functions rely on an external tool, which is checked to be
 * executable before it is run.
 */
#include "ring/ringitems.h"

#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/workspace.h"
#include "ring/appicons.h"
#include "ring/colorpaths.h"
#include "ring/filepaths.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QProcess>
#include <QTextBoundaryFinder>
#include <QUrlQuery>

namespace RingItems {

namespace {

// The Shortcuts tool of the system that has one; absent here, so its "tool absent" paths apply.
const QString kShortcutsTool = QStringLiteral("/usr/bin/shortcuts");
// Applied to starting and to finishing separately, so shortcutNames() can hold its caller for
// about ten seconds, plus the short wait after a kill.
constexpr int kShortcutsListTimeoutMs = 5000;

// The length is tied to the code: tileColorIndex() takes the remainder by 8 and tileColor() masks
// with 7. Reordering the entries changes the colour of existing tiles.
constexpr quint32 kPalette[8] = {0x2A78D6, 0xEB6834, 0x1BAF7A, 0x6250D6, 0xD55181, 0x2E9E4F, 0xE34948, 0x4B5563};

// Main-thread caches: saved website icons by file name and letter tiles by "letter:<L>:<colour>".
QHash<QString, QIcon> &iconCache()
{
    // Created on first use rather than at program start, since icons hold pixmaps, which need the
    // GUI application to exist.
    static QHash<QString, QIcon> cache;
    return cache;
}

// A drawn collection tile with the memberSignature() it was drawn from; the image is reused only
// while the signature still matches.
struct Tile {
    QString members;
    QIcon image;
};

// Keyed by collection id, so a redrawn tile replaces the older one of the same collection.
QHash<QString, Tile> &tileCache()
{
    static QHash<QString, Tile> cache;
    return cache;
}

// Looks in the cache, then on disk. A failed lookup is not remembered, so a file saved later is
// found on the next call; a loaded one stays cached until forgetCachedIcon().
std::optional<QIcon> savedIcon(const QString &name)
{
    if (name.isEmpty())
        return std::nullopt;
    auto found = iconCache().constFind(name);
    if (found != iconCache().cend())
        return *found;
    const std::optional<QString> path = iconFile(name);
    if (!path)
        return std::nullopt;
    QImage image;
    if (!image.load(*path))
        return std::nullopt;
    // Images at least 256 pixels wide count as double density: 256 pixels show as 128 points, the
    // size bitmapIcon() draws at, while a 128-pixel image also shows as 128 points.
    image.setDevicePixelRatio(image.width() >= 256 ? 2.0 : 1.0);
    const QIcon icon(QPixmap::fromImage(image));
    iconCache().insert(name, icon);
    return icon;
}

// A picture that never comes out empty: the theme icon, else the item's letter tile.
QIcon themeIcon(const QString &themeName, const QString &fallbackName)
{
    const QIcon icon = QIcon::fromTheme(themeName);
    return icon.isNull() ? letterTile(fallbackName, fallbackName) : icon;
}

// Describes the first four members by kind, value and icon name, in order. Those are the members a
// tile shows, so swapping two of them changes the signature while adding a fifth does not.
QString memberSignature(const std::vector<RingItem> &members)
{
    QStringList pieces;
    for (size_t i = 0; i < members.size() && i < 4; ++i) {
        const RingItem &member = members[i];
        pieces << toRaw(member.kind) + QLatin1Char(':') + member.value + QLatin1Char('|')
                + member.icon.value_or(QString());
    }
    return pieces.join(QLatin1Char(','));
}

QIcon iconFromImage(const QImage &image)
{
    return QIcon(QPixmap::fromImage(image));
}

} // namespace

QString iconsFolder()
{
    return platform::paths::applicationSupport() + QStringLiteral("/Icons");
}

// Accepts a name only if it is a single path component, so the result lies directly inside
// iconsFolder(): "a/b.png" and ".." give nothing. Whether the file exists is left for the caller
// to find out.
std::optional<QString> iconFile(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || name.contains(QLatin1Char('/')) || name.contains(QChar(0)))
        return std::nullopt;
    return iconsFolder() + QLatin1Char('/') + name;
}

// Needed after a saved icon file is replaced, because savedIcon() does not look at the disk again
// once a name is cached.
void forgetCachedIcon(const QString &fileName)
{
    iconCache().remove(fileName);
}

QImage bitmapIcon(const std::function<void(QPainter &, const QRectF &)> &draw)
{
    QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, so the parts the drawing leaves uncovered must be
    // cleared first.
    image.fill(Qt::transparent);
    // Set before the painter is opened, so that the 256 pixels are addressed as 128 by 128 points,
    // the area passed to the callback.
    image.setDevicePixelRatio(2.0);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    draw(painter, QRectF(0, 0, 128, 128));
    painter.end();
    return image;
}

// Goes through whole graphemes, so a letter keeps its combining accents, and takes the first that
// begins with a letter or number: "(élan)" gives "É". An empty name, or one of symbols alone,
// gives the bullet.
QString tileLetter(const QString &name)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
    qsizetype start = 0;
    while (start < name.size()) {
        qsizetype end = finder.toNextBoundary();
        // The finder returns -1 when it has no further boundary; taking the rest of the name then
        // makes sure the loop ends.
        if (end < 0)
            end = name.size();
        const QString grapheme = name.mid(start, end - start);
        const char32_t first = grapheme.toUcs4().value(0);
        if (QChar::isLetterOrNumber(first))
            return grapheme.toUpper();
        start = end;
    }
    return QStringLiteral("•");
}

// A fixed hash, not qHash(), whose seed can differ between runs, so a key keeps its colour. For
// "ab": 97, then 97 × 31 + 98 = 3105, and 3105 % 8 = 1. The remainder by 65536 at each step keeps
// the product well inside 32 bits.
int tileColorIndex(const QString &colorKey)
{
    quint32 h = 0;
    for (char32_t scalar : colorKey.toUcs4())
        h = (h * 31 + quint32(scalar)) % 65536;
    return int(h % 8);
}

quint32 tileColor(int index)
{
    // The mask keeps any index inside the palette: 9 becomes 1 and -1 becomes 7.
    return kPalette[index & 7];
}

QIcon letterTile(const QString &name, const QString &colorKey)
{
    const QString letter = tileLetter(name);
    const quint32 color = tileColor(tileColorIndex(colorKey));
    // The key holds the letter and colour rather than the name, so two items that would look the
    // same share one tile.
    const QString entry = QStringLiteral("letter:%1:%2").arg(letter).arg(color);
    auto found = iconCache().constFind(entry);
    if (found != iconCache().cend())
        return *found;

    const QImage image = bitmapIcon([&](QPainter &painter, const QRectF &area) {
        QPainterPath plate;
        // The inset of 12 on each side leaves a plate of 104 points in the 128-point area.
        plate.addRoundedRect(area.adjusted(12, 12, -12, -12), 23, 23);
        ColorPaths::fill(painter, plate, ColorPaths::colorFromHex(color));
        QFont font;
        font.setPixelSize(58);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(area, Qt::AlignCenter, letter);
    });
    const QIcon icon = iconFromImage(image);
    iconCache().insert(entry, icon);
    return icon;
}

QIcon collectionTile(const RingItem &collection)
{
    std::vector<RingItem> members = collection.members.value_or(std::vector<RingItem>{});
    if (members.size() > 4)
        members.resize(4);
    const QString signature = memberSignature(members);
    const QString id = collection.id();
    auto found = tileCache().constFind(id);
    if (found != tileCache().cend() && found->members == signature)
        return found->image;

    // The pictures are gathered before painting starts. A member that is itself a collection leads
    // back into this function, which may change tileCache(), so the iterator found above must not
    // be used from here on.
    std::vector<QIcon> pictures;
    for (const RingItem &member : members)
        pictures.push_back(icon(member));

    const QImage image = bitmapIcon([&](QPainter &painter, const QRectF &area) {
        QPainterPath plate;
        plate.addRoundedRect(area.adjusted(12, 12, -12, -12), 23, 23);
        QColor plateColor = QColor::fromRgbF(0.55f, 0.55f, 0.55f, 0.38f);
        ColorPaths::fill(painter, plate, plateColor);
        ColorPaths::stroke(painter, plate, QColor::fromRgbF(1, 1, 1, 0.35f), 1);
        // Cells of 39 points on a pitch of 45 inside the area inset by 22; member 0 top left, 1 top right,
        // 2 bottom left, 3 bottom right (painter y runs down).
        for (size_t i = 0; i < pictures.size(); ++i) {
            // For i = 3 the cell starts at 22 + 45 = 67 both ways and ends at 67 + 39 = 106, which
            // is 22 short of 128, so the margins are equal.
            const QRectF cell(22 + qreal(i % 2) * 45, 22 + qreal(i / 2) * 45, 39, 39);
            pictures[i].paint(&painter, cell.toAlignedRect());
        }
    });

    // Keep only tiles of collections still on the top level of the stored list.
    QSet<QString> kept;
    for (const RingItem &item : collections())
        kept.insert(item.id());
    // erase() returns the iterator after the removed entry, so the loop moves on either way
    // without touching an invalid one.
    for (auto it = tileCache().begin(); it != tileCache().end();)
        it = kept.contains(it.key()) ? std::next(it) : tileCache().erase(it);

    const QIcon tile = iconFromImage(image);
    // Inserted after the clean-up, so this tile is kept even if its collection is not in the
    // stored list; the next redraw of another collection would then drop it.
    tileCache().insert(id, {signature, tile});
    return tile;
}

int cachedTileCount()
{
    return int(tileCache().size());
}

QIcon icon(const RingItem &item)
{
    switch (item.kind) {
    case RingItem::Kind::website: {
        // A missing or unreadable saved file is no error: the website then gets its letter tile.
        if (item.icon && !item.icon->isEmpty())
            if (std::optional<QIcon> saved = savedIcon(*item.icon))
                return *saved;
        const std::optional<QUrl> url = item.url();
        // The colour follows the host and the letter follows the name, so differently named pages
        // of one host share a colour. Without a usable host the name decides both.
        const QString key = url && !url->host().isEmpty() ? url->host() : item.name;
        return letterTile(item.name, key);
    }
    case RingItem::Kind::shortcut:
        // No Shortcuts app here: a generic "run" picture.
        return themeIcon(QStringLiteral("system-run"), item.name);
    case RingItem::Kind::file:
        if (auto *workspace = platform::serviceIfInstalled<platform::Workspace>())
            return workspace->iconForFile(item.value);
        return themeIcon(QStringLiteral("text-x-generic"), item.name);
    case RingItem::Kind::app:
        return AppSource::icon(QUrl::fromLocalFile(item.value));
    case RingItem::Kind::collection:
        return collectionTile(item);
    case RingItem::Kind::desktops:
        return themeIcon(QStringLiteral("user-desktop"), item.name);
    }
    // Each kind returns inside the switch, so this is reached only by a value outside the
    // enumerators.
    return letterTile(item.name, item.name);
}

void open(const RingItem &item)
{
    // May be null when no workspace is installed; websites, files and apps then do nothing when
    // opened.
    auto *workspace = platform::serviceIfInstalled<platform::Workspace>();
    switch (item.kind) {
    case RingItem::Kind::website:
        if (const std::optional<QUrl> url = item.url(); url && workspace)
            workspace->open(*url);
        return;
    case RingItem::Kind::shortcut:
        runShortcut(item.value, {});
        return;
    case RingItem::Kind::file:
        if (workspace)
            workspace->open(QUrl::fromLocalFile(item.value));
        return;
    case RingItem::Kind::app:
        // Opening a desktop entry as a file would show its text: an app item starts (or brings forward) its app.
        if (workspace)
            workspace->openApplication(item.value, {});
        return;
    case RingItem::Kind::collection:
        return;
    case RingItem::Kind::desktops:
        // There is no overview of Desktops to show on this platform; the ring fans the Desktops out itself.
        return;
    }
}

// The option is repeated before each file: "Resize" with two files gives run Resize --input-path
// /a.png --input-path /b.png. As a list of separate arguments, names with spaces need no quoting.
QStringList shortcutRunArguments(const QString &name, const QList<QUrl> &input)
{
    QStringList arguments{QStringLiteral("run"), name};
    for (const QUrl &url : input)
        arguments << QStringLiteral("--input-path") << url.toLocalFile();
    return arguments;
}

void runShortcut(const QString &name, const QList<QUrl> &input)
{
    QProcess process;
    process.setProgram(kShortcutsTool);
    process.setArguments(shortcutRunArguments(name, input));
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // The process is detached, so it can outlive this program and its exit status is not seen. The
    // beep reports only a missing tool or a failed start, not a shortcut that fails later.
    if (!QFileInfo(kShortcutsTool).isExecutable() || !process.startDetached())
        platform::beep();
}

void editShortcut(const QString &name)
{
    if (!QFileInfo(kShortcutsTool).isExecutable()) {
        platform::beep(); // no Shortcuts app to show it in
        return;
    }
    QUrl url;
    url.setScheme(QStringLiteral("shortcuts"));
    url.setHost(QStringLiteral("open-shortcut"));
    QUrlQuery query;
    // Encoded beforehand so that characters with a meaning in a query stay part of the name: "A &
    // B" becomes "A%20%26%20B" and its ampersand does not begin another item.
    query.addQueryItem(QStringLiteral("name"), QString::fromUtf8(QUrl::toPercentEncoding(name)));
    url.setQuery(query);
    if (url.isValid())
        if (auto *workspace = platform::serviceIfInstalled<platform::Workspace>())
            workspace->open(url);
}

QStringList parseShortcutList(const QByteArray &output)
{
    QStringList names;
    for (const QString &line : QString::fromUtf8(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (!line.isEmpty())
            names << line;
    // Natural order puts "Step 2" before "Step 10". Names that compare equal, such as ones
    // differing only in case, keep the order in which the tool listed them.
    std::stable_sort(names.begin(), names.end(),
                     [](const QString &a, const QString &b) { return FilePaths::naturalCompare(a, b) < 0; });
    return names;
}

// Blocks the calling thread while the tool runs. A missing tool or a failed start gives an empty
// list, the same result as having no shortcuts.
QStringList shortcutNames()
{
    if (!QFileInfo(kShortcutsTool).isExecutable())
        return {};
    QProcess process;
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(kShortcutsTool, {QStringLiteral("list")});
    if (!process.waitForStarted(kShortcutsListTimeoutMs))
        return {};
    // The tool is another program: never wait on it without a limit.
    if (!process.waitForFinished(kShortcutsListTimeoutMs)) {
        process.kill();
        // kill() only requests the end, so a short wait follows to let the process finish before
        // its output is read. Names received by then are still returned.
        process.waitForFinished(1000);
    }
    return parseShortcutList(process.readAllStandardOutput());
}

} // namespace RingItems
