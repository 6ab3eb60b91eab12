/*
 * Finds the desktop's background either as a file named in the settings or as an image of the root
 * window's pixmap. file() goes through setting(), which asks the settings, turns the printed value
 * into a path and caches the outcome for five seconds. rootPicture() bypasses that cache and reads
 * from the X server on each call.
 */
#include "platform/x11/x11desktoppicture.h"

#include "platform/x11/x11connection.h"
#include "platform/x11/x11screencapture.h"

#include <QFileInfo>
#include <QUrl>

#include <algorithm>

namespace platform::x11 {

std::optional<QString> fileFromSettingValue(const QString &value)
{
    QString text = value.trimmed();
    if (text.size() < 2 || text.front() != u'\'' || text.back() != u'\'')
        return std::nullopt;
    text = text.mid(1, text.size() - 2);
    const QUrl url(text);
    QString path;
    if (url.isLocalFile())
        path = url.toLocalFile();
    else if (text.startsWith(u'/'))
        path = text;
    else
        return std::nullopt;
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    return path;
}

std::optional<QString> X11DesktopPicture::setting(const QString &key)
{
    for (const Cached &c : std::as_const(m_cache)) {
        if (c.key == key && !c.until.hasExpired())
            return c.value;
    }
    // A missing or unusable value is cached as well, so failures do not cause repeated queries
    // either.
    std::optional<QString> value;
    if (const auto printed = m_settings.get(QStringLiteral("org.gnome.desktop.background"), key))
        value = fileFromSettingValue(*printed);
    // Dropping the expired entry first keeps at most one entry for each key.
    m_cache.removeIf([&](const Cached &c) { return c.key == key; });
    m_cache.append({key, value, QDeadlineTimer(5000)});
    return value;
}

std::optional<QString> X11DesktopPicture::file(bool dark)
{
    // Without a usable dark picture the ordinary one is returned.
    if (dark) {
        if (auto path = setting(QStringLiteral("picture-uri-dark")))
            return path;
    }
    return setting(QStringLiteral("picture-uri"));
}

std::optional<QImage> X11DesktopPicture::rootPicture()
{
    Connection *connection = Connection::get();
    if (!connection)
        return std::nullopt;
    const auto property = connection->property(connection->root(), connection->atom(Atom::XROOTPMAP_ID));
    const auto pixmap = property ? property->cardinal(XCB_ATOM_PIXMAP) : std::nullopt;
    if (!pixmap || *pixmap == XCB_PIXMAP_NONE)
        return std::nullopt;
    xcb_connection_t *c = connection->xcb();
    // The pixmap belongs to another client and may be gone already; a failed reply says so.
    const auto pixmapCookie = xcb_get_geometry(c, *pixmap);
    Reply<xcb_get_geometry_reply_t> screen(xcb_get_geometry_reply(c, xcb_get_geometry(c, connection->root()), nullptr));
    Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, pixmapCookie, nullptr));
    if (!geometry || !screen)
        return std::nullopt;
    // Any client may name any pixmap here: only the part a screen shows is read, however large it is.
    return drawableImage(c, *pixmap, 0, 0, std::min(geometry->width, screen->width), std::min(geometry->height, screen->height));
}

} // namespace platform::x11
