#pragma once

#include <QImage>
#include <QString>

#include <memory>

class PendingOutput;

// How the renderers write their files (pictures, stills, films): whole or not at all, through a file beside
// the destination that takes its place when complete, with the mode a new file gets from the user's umask.
// A file that is there already is replaced only when the run asked for it (--replace), and then only a
// regular file: a symbolic link (dangling or not) is never written through, nor a folder, FIFO or device
// replaced. A refusal is printed on standard error with its reason and logged.
namespace DocsOutput {

// Whether this run replaces files that exist (set once, from the command line).
void setReplacing(bool replacing);
bool replacing();

// Whether `destination` may be written, by the rule a File applies when it is made and again when it is put
// in place: its folder exists and can be written, and it is absent, or a regular file and this run replaces.
// A renderer asks before it draws, so that a refused name costs no work. A refusal is printed and logged.
bool mayWrite(const QString &destination);
// Prints "could not write <path>: <reason>" on standard error and logs it.
void refuse(const QString &path, const QString &reason);

class File final {
public:
    explicit File(QString destination);
    ~File(); // removes the pending file unless committed
    File(const File &) = delete;
    File &operator=(const File &) = delete;

    // False when the destination is refused or no pending file could be made.
    bool isValid() const { return !m_path.isEmpty(); }
    // Where to write until commit().
    const QString &path() const { return m_path; }
    // Puts the written file in place; false (printed and logged) when it is empty or the destination changed
    // meanwhile into something that is refused.
    bool commit();

private:
    QString m_destination;
    QString m_path;
    bool m_replace = false;
    std::unique_ptr<PendingOutput> m_new;
};

// Writes `image` to `path` in `format` ("png", "jpg") at `quality` (-1: the writer's own), through a File.
// The reason is printed and logged when it is not written.
bool writeImage(const QImage &image, const QString &path, const char *format, int quality = -1);

} // namespace DocsOutput
