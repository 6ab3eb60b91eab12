#pragma once

#include <QString>
#include <QUrl>

// Path helpers shared by the ring's content: one spelling of a path for comparisons and storage, and the
// name a file manager shows.
namespace FilePaths {

// The absolute path of a file URL with "." and ".." segments resolved, repeated and trailing slashes
// dropped; the empty string for a URL that is not a local file.
QString standardizedPath(const QUrl &url);
QString standardizedPath(const QString &path);

// The file manager's name for the path (a desktop entry's Name, else the file name). Without an installed
// workspace (command-line modes) the file name.
QString displayName(const QString &path);

// Removes every occurrence of the desktop-entry suffix ".desktop" (the app-bundle suffix of this platform).
QString withoutAppSuffix(QString name);

// Whether a path names an application (a desktop entry): exact, case-sensitive suffix ".desktop".
bool isAppPath(const QString &path);

// The order a person expects of names: letters without regard to case, runs of digits by their value
// ("photo 2" before "photo 10"). Negative, zero or positive.
int naturalCompare(const QString &a, const QString &b);

inline constexpr const char *appSuffix = ".desktop";
inline constexpr const char *appExtension = "desktop";

} // namespace FilePaths
