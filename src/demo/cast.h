#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace platform {
class DesktopDriver;
}

// The apps a demo stages and points at. The scripts were written for a set of well-known desktop apps; on
// this desktop each part is played by the installed app that does the same job, found by the file types it
// opens: the default app for the type first, else the first installed app that names the type.
namespace Cast {

enum class Role { fileManager, browser, mail, notes, calendar, photos, music, chat, maps, viewer, textEditor, settings, terminal };

struct Member {
    Role role;
    QString id;        // desktop-file ID without ".desktop"
    QString entryPath; // the desktop entry
    QString name;      // the name the ring shows for it
};

// The MIME types (or address schemes) whose apps can play the role, most telling first.
QStringList typesOf(Role role);
// The app that plays the role here; none when no installed app fits.
std::optional<Member> find(platform::DesktopDriver &desktop, Role role);
// The staged dock: one member per role that some app plays, in the dock's order (file manager, browser,
// mail, notes, calendar, photos, music, chat, maps, viewer, text editor, settings), each app once.
std::vector<Member> dock(platform::DesktopDriver &desktop);

} // namespace Cast
