#include "platform/iconlookup.h"

#include "platform/logging.h"
#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>

namespace platform::iconlookup {

namespace {

// The size at which an icon is tried out: an icon that cannot draw it cannot draw any.
constexpr QSize trialSize(32, 32);

bool drawable(const QIcon &icon)
{
    return !icon.isNull() && !icon.pixmap(trialSize).isNull();
}

const QStringList pictureSuffixes{QStringLiteral(".png"), QStringLiteral(".svg"), QStringLiteral(".xpm")};

bool hasPictureSuffix(const QString &name)
{
    return std::any_of(pictureSuffixes.cbegin(), pictureSuffixes.cend(),
                       [&](const QString &suffix) { return name.endsWith(suffix, Qt::CaseInsensitive); });
}

QIcon fromFile(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return {};
    const QIcon icon(path);
    return drawable(icon) ? icon : QIcon();
}

QImage canvas()
{
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

void useInstalledThemes()
{
    // Without a desktop platform (off screen) Qt looks for themes only in its own resources.
    QStringList searchPaths = QIcon::themeSearchPaths();
    QStringList folders{paths::home() + QStringLiteral("/.icons"), paths::dataHome() + QStringLiteral("/icons")};
    for (const QString &dir : paths::dataDirs())
        folders << dir + QStringLiteral("/icons");
    const bool named = std::any_of(folders.cbegin(), folders.cend(),
                                   [&](const QString &folder) { return searchPaths.contains(folder); });
    if (!named) {
        for (const QString &folder : folders)
            if (QFileInfo(folder).isDir())
                searchPaths << folder;
        QIcon::setThemeSearchPaths(searchPaths);
    }

    // No theme at all looks nowhere, not even in the fallback: start from the base theme, as desktops do.
    if (QIcon::themeName().isEmpty())
        QIcon::setThemeName(QStringLiteral("hicolor"));
    const auto bare = [](const QString &name) { return name.isEmpty() || name == QLatin1String("hicolor"); };
    if (!bare(QIcon::themeName()) || !bare(QIcon::fallbackThemeName()))
        return;
    // The theme the system installs for this; a desktop with a theme of its own never gets here.
    const QString fallback = QStringLiteral("Adwaita");
    for (const QString &folder : QIcon::themeSearchPaths())
        if (QFileInfo(folder + QLatin1Char('/') + fallback + QStringLiteral("/index.theme")).isFile()) {
            QIcon::setFallbackThemeName(fallback);
            return;
        }
    qCInfo(lcPlatform) << "no icon theme chosen and none installed to fall back on: generic icons are drawn";
}

QStringList pixmapFolders()
{
    QStringList folders;
    for (const QString &dir : paths::dataDirs())
        folders << dir + QStringLiteral("/pixmaps");
    folders << QStringLiteral("/usr/share/pixmaps");
    folders.removeDuplicates();
    return folders;
}

QIcon theme(const QStringList &names)
{
    for (const QString &name : names) {
        // A name is a name: one with a slash would reach outside the theme's folders.
        if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.')))
            continue;
        const QIcon icon = QIcon::fromTheme(name);
        if (drawable(icon))
            return icon;
    }
    return {};
}

QIcon named(const QString &iconName, const QStringList &pixmapFolders)
{
    if (iconName.isEmpty())
        return {};
    if (QDir::isAbsolutePath(iconName))
        return fromFile(QDir::cleanPath(iconName));
    // Anything else with a slash is neither a path nor a name.
    if (iconName.contains(QLatin1Char('/')) || iconName.startsWith(QLatin1Char('.')))
        return {};
    QStringList names{iconName};
    if (hasPictureSuffix(iconName)) // an old entry may name the file of its picture
        names << iconName.section(QLatin1Char('.'), 0, -2);
    if (QIcon icon = theme(names); !icon.isNull())
        return icon;
    for (const QString &folder : pixmapFolders) {
        QStringList files;
        if (hasPictureSuffix(iconName))
            files << iconName;
        else
            for (const QString &suffix : pictureSuffixes)
                files << iconName + suffix;
        for (const QString &file : files)
            if (QIcon icon = fromFile(folder + QLatin1Char('/') + file); !icon.isNull())
                return icon;
    }
    return {};
}

QIcon fromPictures(const QList<QImage> &pictures)
{
    QIcon icon;
    for (const QImage &picture : pictures)
        if (!picture.isNull())
            icon.addPixmap(QPixmap::fromImage(picture));
    return icon;
}

QIcon genericApplication()
{
    if (QIcon icon = theme({QStringLiteral("application-x-executable")}); !icon.isNull())
        return icon;
    // A window with a title bar, so that an app without an icon still reads as an app, never as a page.
    static const QIcon drawn = [] {
        QImage image = canvas();
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QColor(0x5A, 0x5F, 0x6A));
        painter.setBrush(QColor(0xF2, 0xF3, 0xF5));
        painter.drawRoundedRect(QRectF(6.5, 10.5, 51, 43), 5, 5);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x4A, 0x7F, 0xD0));
        painter.drawRoundedRect(QRectF(7, 11, 50, 10), 4, 4);
        painter.drawRect(QRectF(7, 16, 50, 5));
        return QIcon(QPixmap::fromImage(image));
    }();
    return drawn;
}

QIcon genericFile(bool folder)
{
    static const QIcon file = [] {
        QImage image = canvas();
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(0xE8, 0xE8, 0xEC));
        painter.setPen(QColor(0x9A, 0x9A, 0xA2));
        painter.drawRoundedRect(QRectF(12.5, 6.5, 39, 51), 4, 4);
        return QIcon(QPixmap::fromImage(image));
    }();
    static const QIcon directory = [] {
        QImage image = canvas();
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(0x5B, 0x9B, 0xE6));
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(QRectF(6, 14, 52, 40), 5, 5);
        painter.drawRoundedRect(QRectF(6, 10, 22, 10), 3, 3);
        return QIcon(QPixmap::fromImage(image));
    }();
    return folder ? directory : file;
}

} // namespace platform::iconlookup
