#pragma once

#include "platform/errortail.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

class QProcess;
class QTimer;

namespace platform {

// One child process of ours that this process watches to its end: started from an argument vector (never
// through a shell) with its standard input on the null device; its standard output read line by line
// (lineRead) and the end of its standard error kept (ErrorTail), or both forwarded to ours; stopped with
// SIGTERM and, when it has not ended a grace period later, SIGKILL; an optional time limit stops it the same
// way. How it ended comes in finished(), exactly once, also when it could not start. The child ends with this
// process however this one ends (a kill included): the system sends it SIGTERM, so that it still removes what
// it was writing; one whose parent was gone before it could ask for that ends at once. A memory limit may be
// set for a program that works on a file from outside (platform/programmemory.h).
//
// Users: the ring's children (the drop-action children, drop/droprunner; the editor child, drop/windowed; the
// windows copy, app/windowslauncher), the office suite's conversions (run() on a worker thread) and the
// desktop's folder-icon tool.
//
// Not every program starts here. What is handed to the desktop and not waited for (an app launched from the
// ring, a file or address opened, the mail composer, this program restarted) starts detached through the
// starters of platform/linuxworkspace, desktopopenwith, mailcompose and detachedoutput; one executable hands
// over to another with execv (platform/executables.h); the programs a drop child runs on a file (the ffmpeg
// program in convert/converterpack, the office server in platform/libreofficesuite) and the screen recorder
// are QProcesses of their own that end with their parent through endWithThisProcess() (the first two also held
// to a memory limit); gsettings runs through platform/gsettingstool with a time limit.
class ChildProcess final : public QObject {
    Q_OBJECT
public:
    enum class Output {
        read,      // standard output as lines, standard error's end kept for the result
        forwarded, // both go where this process's go (a copy of ours whose log belongs beside ours)
    };

    struct Result {
        enum class Ending {
            exited,        // ended on its own; exitCode is its status
            crashed,       // ended by a signal it was not sent by us
            stopped,       // stop() was asked for; exitCode is what it ended with
            timedOut,      // the limit passed and it was stopped
            failedToStart, // the program could not be started
        };
        Ending ending = Ending::failedToStart;
        int exitCode = -1;
        QStringList errorTail; // the last lines of its standard error (Output::read)
        QString error;         // the system's reason when it could not start

        bool succeeded() const { return ending == Ending::exited && exitCode == 0; }
        // "exit status N", "crashed", "stopped" …: for a log line.
        QString describe() const;
    };

    static constexpr std::chrono::milliseconds graceAfterTerminate{2000};

    // `limit`: none lets the child run until it ends or is stopped.
    ChildProcess(QString program, QStringList arguments, std::optional<std::chrono::milliseconds> limit = std::nullopt,
                 QObject *parent = nullptr);
    // A child still running is stopped (SIGTERM, SIGKILL after the grace) and waited for: one that outlived
    // its owner would run on unsupervised.
    ~ChildProcess() override;

    // Before start(); Output::read unless set.
    void setOutput(Output output) { m_output = output; }
    // Before start(): the most data the program may hold (RLIMIT_DATA, in bytes); none unless set.
    void setMemoryLimit(std::optional<quint64> bytes) { m_memoryLimit = bytes; }
    // Starts the child; started() or, when it cannot start, finished() follows from the event loop.
    void start();
    // Runs the child to its end on the calling thread (its own event loop), with the same limit.
    Result run();
    // Asks a running child to end: SIGTERM now, SIGKILL if it is still there after the grace. Nothing when it
    // is not running.
    void stop();

    bool isRunning() const;
    const QString &program() const { return m_program; }

signals:
    void started(qint64 pid);
    // One line of its standard output, without the line feed; a last line without one comes at the end.
    void lineRead(const QString &line);
    void finished(const platform::ChildProcess::Result &result);

private:
    void readLines(bool atEnd);
    void finish(Result::Ending ending);
    void terminate();

    QString m_program;
    QStringList m_arguments;
    std::optional<std::chrono::milliseconds> m_limit;
    Output m_output = Output::read;
    std::optional<quint64> m_memoryLimit;
    QProcess *m_process = nullptr;
    QTimer *m_limitTimer = nullptr;
    QTimer *m_killTimer = nullptr;
    QByteArray m_pending; // standard output after its last line feed
    bool m_timedOut = false;
    bool m_stopAsked = false;
    bool m_done = false;
    Result m_result;
    ErrorTail m_errors;
};

// Makes the program that `process` starts die with this process, however this one ends (a kill included):
// the system sends it SIGKILL when we are gone; one whose parent was gone before it could ask for that ends at
// once. For programs that work for us alone (a converter, a screen recorder, the office suite) and must never
// run on unsupervised. With `memoryLimit`, the program may hold at most that many bytes of data (RLIMIT_DATA).
// Set before start().
void endWithThisProcess(QProcess &process, std::optional<quint64> memoryLimit = std::nullopt);

// Starts a program detached from this process (it outlives us), from an argument vector; its process id, or
// none when it could not start.
std::optional<qint64> startDetached(const QString &program, const QStringList &arguments);

} // namespace platform
