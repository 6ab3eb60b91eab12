#pragma once

#include "platform/workspace.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class QFileSystemWatcher;

namespace platform {

// Reading desktop entries (the freedesktop.org desktop-entry format).
namespace desktopentry {

// Parses the [Desktop Entry] group of an entry file's text. `id` and `path` are set by the caller. None when
// the text has no such group, or its Type is not Application.
std::optional<DesktopEntry> parse(const QByteArray &text, const QString &localeName = {});
// Reads and parses the file; the ID is the file name without ".desktop" (outside the application folders
// there is no relative path to build it from).
std::optional<DesktopEntry> read(const QString &path);

// Expands an entry's Exec value (string escapes already undone) into an argument vector: the quoting rules
// (double quotes, with \" \` \$ \\ escaped inside them) and the field codes %f %F %u %U (the given files or
// URLs: the first one for %f/%u, all for %F/%U), %i (--icon and the Icon, when there is one), %c (the Name),
// %k (the entry's path), %% (a percent sign); deprecated codes are dropped. None for a malformed value (an
// unterminated quote, a stray escape outside quotes, an unknown field code, or no program).
std::optional<QStringList> expandExec(const DesktopEntry &entry, const QList<QUrl> &targets = {});

// The desktop-file ID of a file under an applications folder: its relative path with "/" turned into "-",
// without ".desktop".
QString idFor(const QString &applicationsFolder, const QString &filePath);

} // namespace desktopentry

// The installed desktop entries of the XDG application folders ($XDG_DATA_HOME/applications, then each of
// $XDG_DATA_DIRS), read once and read again after a folder changes (watched with QFileSystemWatcher), since the
// ring asks on every opening. Of entries with one ID, the one in the earlier folder wins; a Hidden one stands for
// a deleted entry. Main thread only.
class DesktopEntryIndex final : public QObject {
    Q_OBJECT
public:
    // `folders` overrides the XDG application folders (tests); empty means the XDG folders.
    explicit DesktopEntryIndex(QStringList folders = {});
    ~DesktopEntryIndex() override;

    // Every entry that won its ID, Hidden ones included, in folder order then file-name order.
    const std::vector<DesktopEntry> &all();
    // Not Hidden and not NoDisplay.
    std::vector<DesktopEntry> shown();
    std::optional<DesktopEntry> byId(const QString &id);
    // The parsed file at `path`, installed or not (cached by path and modification time).
    std::optional<DesktopEntry> at(const QString &path);
    // The entry a running program belongs to: StartupWMClass equal to the window class, then an ID (or the last
    // dotted part of one) equal to the class or instance name without regard to case, then Exec's or TryExec's
    // program name equal to the executable's file name.
    std::optional<DesktopEntry> match(const QString &className, const QString &instanceName,
                                      const QString &executable);
    // The default handler for a MIME type from the mimeapps.list files; none when unset or not installed.
    std::optional<QString> defaultHandler(const QString &mimeType);

    // How many times the folders were read (tests and diagnostics).
    int scans() const { return m_scans; }
    QStringList folders() const { return m_folders; }

private:
    void ensureScanned();
    void scan();
    void invalidate();
    std::optional<QString> findHandler(const QString &mimeType, const QStringList &files);

    QStringList m_folders;
    bool m_fixedFolders = false;
    bool m_dirty = true;
    int m_scans = 0;
    std::vector<DesktopEntry> m_entries;
    QHash<QString, qsizetype> m_byId;
    QHash<QString, qsizetype> m_byPath;
    QHash<QString, qsizetype> m_byWmClass;
    QHash<QString, qsizetype> m_byLowerId;
    QHash<QString, qsizetype> m_byProgram;
    struct CachedFile {
        qint64 modified = 0;
        std::optional<DesktopEntry> entry;
    };
    QHash<QString, CachedFile> m_files;
    QHash<QString, std::pair<QString, std::optional<QString>>> m_handlers;
    std::unique_ptr<QFileSystemWatcher> m_watcher;
};

} // namespace platform
