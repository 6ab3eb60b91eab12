#pragma once

#include "geo/size.h"

#include <QByteArray>
#include <QJsonArray>
#include <QString>
#include <QStringList>

#include <optional>

// The take folder and the run folder's files, as the recorder writes them and the editor reads them. The
// run folder (named on the command line) holds "progress.txt", "programs.txt" (what the programs the run
// started printed) and one take folder per appearance, "dark" and "light"; a take folder holds
// "screen.mov", "log.json" and "notes.txt". Everything is private to the user: folders 0700, files 0600.
namespace Take {

inline constexpr const char *progressFile = "progress.txt";
inline constexpr const char *programsFile = "programs.txt";
inline constexpr const char *movieFile = "screen.mov";
inline constexpr const char *logFile = "log.json";
inline constexpr const char *notesFile = "notes.txt";

// One line of progress.txt, line feed included: the seconds since the recording started ("%.1f", "0.0"
// while not recording), two spaces, the take's name (empty when none), two spaces, the message.
QByteArray progressLine(std::optional<double> elapsed, const QString &take, const QString &message);
// log.json: the screen's size in points, its pixels per point, the appearance and the events, indented.
QByteArray logJson(geo::Size screen, double scale, bool dark, const QJsonArray &events);
// notes.txt: one note a line, or "Nothing missed." when there is none.
QByteArray notesText(const QStringList &notes);

// Makes the folder (and the folders above it) private to the user. False when it cannot be made.
bool makePrivateFolder(const QString &path);
// Appends to a file, creating it private to the user. False when it cannot be written.
bool appendPrivate(const QString &path, const QByteArray &bytes);
// Writes a whole file atomically, private to the user. False when it cannot be written.
bool writePrivate(const QString &path, const QByteArray &bytes);
// Gives the take folder and its three files their private modes again (files that are missing are skipped).
void makeTakePrivate(const QString &take);

} // namespace Take
