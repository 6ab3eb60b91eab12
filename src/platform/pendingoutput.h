#pragma once

#include <QByteArray>
#include <QString>

// The file a conversion writes before it is complete: beside the destination, named after it with ".sb-", a
// random part and the destination's extension (so a program that picks its container from the name picks the
// same one; the destination's name shortened where the whole would be too long for the folder). Whatever stops
// the work (a failure, a cancel, the process being killed) leaves nothing at the destination; the drop child's
// termination handler removes the files it was writing for the output being written
// (fileclaims::releaseBeside), and after a kill the next process of ours removes them (platform/leftovers.h). The pending file is private (0600)
// while it is written; the output gets the mode a new file would get from the user's umask.
class PendingOutput final {
public:
    explicit PendingOutput(QString destination);
    ~PendingOutput(); // removes the pending file unless it was committed
    PendingOutput(const PendingOutput &) = delete;
    PendingOutput &operator=(const PendingOutput &) = delete;

    // Whether a destination may be written: absent, or an empty regular file (a name the caller reserved).
    static bool isFree(const QString &destination);

    // False when no pending file could be made (an unwritable folder) or the destination is not free.
    bool isValid() const { return !m_path.isEmpty(); }
    // Where to write; the file exists, empty, from construction on.
    const QString &path() const { return m_path; }
    const QString &destination() const { return m_destination; }

    // Whether an empty pending file is an output: for most formats it means a writer that stopped before
    // writing anything, or whose writes all failed; a plain text may be empty.
    enum class Empty { isNoOutput, isOutput };

    // Moves the pending file to the destination. Only a destination that is absent, or an empty regular
    // file (a name the caller reserved), is taken; one that holds data stays as it is and the commit fails.
    // An empty pending file that is no output is removed and the commit fails.
    bool commit(Empty empty = Empty::isNoOutput);
    // Writes `bytes` to `destination` whole or not at all: through a pending file that is committed as above.
    // False when anything fails (logged).
    static bool writeAll(const QByteArray &bytes, const QString &destination, Empty empty = Empty::isNoOutput);

    // Removes the pending file now.
    void discard();

private:
    QString m_destination;
    QString m_path;
    bool m_committed = false;
};
