/*
 * Casts installed apps in the demo's roles. typesOf turns a role into an ordered list of types,
 * find matches those types against the desktop's defaults and then against the installed apps, and
 * dock runs find over a fixed order of roles and drops repeated apps. Nothing is cached, so each
 * find asks the desktop for its apps again.
 */
#include "demo/cast.h"

#include "platform/desktopdriver.h"

#include <QSet>

namespace Cast {

QStringList typesOf(Role role)
{
    switch (role) {
    case Role::fileManager: return {QStringLiteral("inode/directory")};
    case Role::browser: return {QStringLiteral("x-scheme-handler/http"), QStringLiteral("text/html")};
    case Role::mail: return {QStringLiteral("x-scheme-handler/mailto"), QStringLiteral("message/rfc822")};
    case Role::notes: return {QStringLiteral("application/x-notes"), QStringLiteral("text/markdown")};
    case Role::calendar: return {QStringLiteral("text/calendar")};
    case Role::photos: return {QStringLiteral("image/heif"), QStringLiteral("image/x-canon-cr2")};
    case Role::music: return {QStringLiteral("audio/mpeg"), QStringLiteral("audio/flac")};
    case Role::chat: return {QStringLiteral("x-scheme-handler/xmpp"), QStringLiteral("x-scheme-handler/irc")};
    case Role::maps: return {QStringLiteral("x-scheme-handler/geo")};
    case Role::viewer: return {QStringLiteral("application/pdf"), QStringLiteral("image/jpeg")};
    case Role::textEditor: return {QStringLiteral("text/plain")};
    case Role::settings: return {QStringLiteral("x-scheme-handler/settings")};
    case Role::terminal: return {QStringLiteral("x-scheme-handler/terminal"), QStringLiteral("application/x-terminal")};
    }
    return {};
}

std::optional<Member> find(platform::DesktopDriver &desktop, Role role)
{
    const std::vector<platform::DesktopEntry> apps = desktop.installedApps();
    auto member = [role](const platform::DesktopEntry &e) { return Member{role, e.id, e.path, e.name}; };
    const QStringList types = typesOf(role);
    // Defaults are tried for all types before the second pass begins. For the browser, an
    // installed default for text/html thus wins over an app that merely names the http scheme. A
    // default that is not among the installed apps is passed over and the next type is tried.
    for (const QString &type : types)
        if (const std::optional<QString> id = desktop.defaultApp(type))
            for (const platform::DesktopEntry &e : apps)
                if (e.id == *id)
                    return member(e);
    // Type order outranks app order: an app naming the first type wins even if one naming only the
    // second is listed earlier.
    for (const QString &type : types)
        for (const platform::DesktopEntry &e : apps)
            if (e.mimeTypes.contains(type))
                return member(e);
    return std::nullopt;
}

std::vector<Member> dock(platform::DesktopDriver &desktop)
{
    std::vector<Member> list;
    QSet<QString> seen;
    // The terminal is left out of the dock, though find can still be asked for it.
    for (Role role : {Role::fileManager, Role::browser, Role::mail, Role::notes, Role::calendar, Role::photos,
                      Role::music, Role::chat, Role::maps, Role::viewer, Role::textEditor, Role::settings}) {
        const std::optional<Member> m = find(desktop, role);
        // The earlier role keeps a shared app: if one app is found for both browser and viewer, it
        // is listed once, as the browser.
        if (m && !seen.contains(m->id)) {
            seen.insert(m->id);
            list.push_back(*m);
        }
    }
    return list;
}

} // namespace Cast
