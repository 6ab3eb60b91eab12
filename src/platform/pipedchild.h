#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

namespace platform {

// A child process whose standard input is a pipe this process writes into, for programs that take a long
// stream (an encoder fed raw frames); its standard output and standard error are this process's own.
// Started from an argument vector, never through a shell; the program is looked up on the search path when
// its name has no slash.
//
// A child that ends early makes the next write fail with the system's "Broken pipe" rather than end this
// process: SIGPIPE is ignored for the whole process from the first start on.
class PipedChild final {
public:
    PipedChild() = default;
    // Closes the pipe and waits for a child still running.
    ~PipedChild();
    PipedChild(const PipedChild &) = delete;
    PipedChild &operator=(const PipedChild &) = delete;

    // Starts the child; the system's description of the error when it could not start.
    std::optional<QString> start(const QString &program, const QStringList &arguments);
    // Writes all `size` bytes, blocking until the pipe took them. False when the child closed its end or the
    // write failed; error() then says why.
    bool write(const char *data, qsizetype size);
    QString error() const { return m_error; }
    // Closes the pipe (the child sees the end of its input) and waits for the child to end: its exit status,
    // or none when it was ended by a signal (error() then names it) or was never started.
    std::optional<int> finish();
    bool started() const { return m_pid > 0; }

private:
    qint64 m_pid = -1;
    int m_fd = -1;
    QString m_error;
};

} // namespace platform
