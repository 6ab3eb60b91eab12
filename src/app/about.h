#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

#include <optional>

// The About window: the program's name, its version line, a link to its web site and the copyright line.
// It lives in the windows copy and closes as soon as the user turns away from it (another program becomes
// active, Esc, Ctrl+W); the windows copy then ends when nothing else of it is visible.
namespace About {

// The program's version; "" when none was built in.
QString version();
// The day the program was built (UTC); none when not known.
std::optional<QDate> buildDate();

// The version, then the build day in the interface language's medium style in parentheses:
// "0.1.0 (Mar 2, 2025)"; the version alone without a build day.
QString versionLine(const QString &version, const std::optional<QDate> &built, const std::optional<QLocale> &locale = {});
// The build day as the build records it ("yyyy-MM-dd"); none when missing or not a date.
std::optional<QDate> parseBuildDate(const QString &text);

// Shows the window (or brings it back to the front) and starts watching it.
void show();
// Whether the window is open now.
bool isOpen();

} // namespace About
