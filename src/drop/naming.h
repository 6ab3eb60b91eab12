#pragma once

#include <QString>

#include <optional>

// How drop actions name their outputs, and the one output being written now, which a stopped child removes.
namespace DropNaming {

// Where a file's outputs go: `into` when given, else the file's own folder (for a file reached through a
// link, drop/givennames.h, the folder of the file as given).
QString outputFolder(const QString &file, const std::optional<QString> &into);
// A file's name without its extension (Trip.mov → Trip).
QString baseName(const QString &file);

// The first free name in `folder` for `name`, with " (suffix)" when a suffix is given, then " 2", " 3"…
// when needed, then "." and the extension when it is not empty; `name` is shortened (on a character boundary)
// where the whole would pass the longest name the folder takes. The name is claimed at once (an empty file,
// or a folder for an empty extension), so two jobs never get the same one, and it becomes the output being
// written. When the folder refuses new entries the first candidate is given unclaimed, and writing it fails.
QString destination(const QString &name, const std::optional<QString> &suffix, const QString &extension,
                    const QString &folder);
// The same, saying whether the output is a folder (a file without an extension is claimed as a file).
QString destination(const QString &name, const std::optional<QString> &suffix, const QString &extension,
                    const QString &folder, bool isFolder);

// The output being written now: set by destination() when it claims a name, cleared once that output is
// finished or given up. Safe to read from any thread.
std::optional<QString> writing();
// The output is complete: a stop no longer removes it.
void finished(const QString &path);
// The output was claimed but not made: gives the name up (and clears `writing` when it names it) with the
// files being written for it. Only a name that destination() claimed in this process is given up, and only
// what this process made there and nobody changed since goes (platform::fileclaims::release): a file the
// user put at the name, or wrote into the claimed one, stays.
void abandon(const QString &path);

// One output claimed by destination(): given up (removed) when it goes out of scope unless kept.
class Output final {
public:
    Output(const QString &name, const std::optional<QString> &suffix, const QString &extension, const QString &folder)
        : m_path(destination(name, suffix, extension, folder)) {}
    Output(const QString &name, const std::optional<QString> &suffix, const QString &extension, const QString &folder,
           bool isFolder)
        : m_path(destination(name, suffix, extension, folder, isFolder)) {}
    ~Output();
    Output(const Output &) = delete;
    Output &operator=(const Output &) = delete;

    const QString &path() const { return m_path; }
    // Marks it finished and gives its path; `made` false gives it up instead and gives none.
    std::optional<QString> keep(bool made = true);

private:
    QString m_path;
    bool m_settled = false;
};

// Writes `bytes` to `destination` (absent, or an empty file claimed for it) through a ".sb-" file beside it
// that takes its place only when complete.
bool write(const QByteArray &bytes, const QString &destination);

// A working file of one conversion, "ondrel-<UUID>.<extension>" in this process's work folder (see
// platform/leftovers.h; the private temporary folder without one), removed
// (with whatever a program put there, when it became a folder) when it goes out of scope, or by
// removeScratch() when the child is stopped first.
class Scratch final {
public:
    explicit Scratch(const QString &extension);
    ~Scratch();
    Scratch(const Scratch &) = delete;
    Scratch &operator=(const Scratch &) = delete;
    const QString &path() const { return m_path; }

private:
    QString m_path;
};
// Removes every working file still in use. Safe to call from any thread.
void removeScratch();

// Gives up `path` and the files being written for it by a writer that stopped half way: what this process
// made there and nobody changed since goes, anything else stays (platform::fileclaims::release).
void removeWithLeftovers(const QString &path);

} // namespace DropNaming
