#pragma once

#include <QHash>
#include <QString>

#include <functional>
#include <optional>

struct RingApp;

// The badges that apps announce for their launcher icons, as the ring mirrors them. Linux apps announce
// counts on the session bus (platform::LauncherEntries); a badge is keyed by the standardized path of the
// app's desktop entry, the path a ring entry's URL names.
namespace DockBadges {

// A badge map: standardized entry path → the badge text.
using Map = QHash<QString, QString>;
// The path of the installed entry with a desktop-file ID; none when no such entry is installed.
using EntryLookup = std::function<std::optional<QString>(const QString &desktopId)>;

// The badges now: the count of every app that wants its count shown, as decimal text, under its entry's
// path. Empty when no listener is installed. The standard lookup asks the workspace (main thread).
Map read();
Map read(const EntryLookup &lookup);
// The raw badge of a ring entry: only an app with a URL has one, found by the URL's standardized path.
std::optional<QString> badge(const RingApp &entry, const Map &badges);
// The text to draw for an app's badge text: a whole number in its plain decimal form ("99+" above 99),
// short text as it is, anything of four characters or more as a dot; empty for empty or blank text.
QString display(const QString &badge);

} // namespace DockBadges
