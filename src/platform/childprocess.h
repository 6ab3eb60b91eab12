#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

class QProcess;
class QTimer;

namespace platform {

// One child process of ours, started from an argument vector (never through a shell), with a time limit:
// when the limit passes the child is asked to end (SIGTERM), and killed when it has not ended a grace
// period later. For the helper programs whose whole output we wait for: the office suite's conversions
// (run() on a worker thread) and the desktop's folder-icon tool (start(), its result read when it ends).
//
// The children speak the program's exit statuses: 0 done, 1 nothing done or failed, 2 bad arguments.
class ChildProcess final : public QObject {
    Q_OBJECT
public:
    struct Result {
        enum class Ending {
            exited,        // ended on its own; exitCode is its status
            crashed,       // ended by a signal it did not ask for
            timedOut,      // the limit passed and it was ended
            failedToStart, // the program could not be started
        };
        Ending ending = Ending::failedToStart;
        int exitCode = -1;
        QByteArray standardOutput;
        QByteArray standardError;

        bool succeeded() const { return ending == Ending::exited && exitCode == 0; }
    };

    static constexpr std::chrono::milliseconds graceAfterTerminate{2000};

    ChildProcess(QString program, QStringList arguments, std::chrono::milliseconds limit, QObject *parent = nullptr);
    ~ChildProcess() override;

    // Starts the child; finished() follows exactly once, also when it cannot start.
    void start();
    // Runs the child to its end on the calling thread, with the same limit.
    Result run();

signals:
    void finished(const platform::ChildProcess::Result &result);

private:
    void finish(Result::Ending ending);

    QString m_program;
    QStringList m_arguments;
    std::chrono::milliseconds m_limit;
    QProcess *m_process = nullptr;
    QTimer *m_limitTimer = nullptr;
    bool m_timedOut = false;
    bool m_done = false;
    Result m_result;
};

// Makes the program that `process` starts die with this process, however this one ends (a kill included):
// the system sends it SIGKILL when we are gone. For programs that work for us alone (a converter, a screen
// recorder) and must never run on unsupervised. Set before start().
void endWithThisProcess(QProcess &process);

// Starts a program detached from this process (it outlives us), from an argument vector; its process id, or
// none when it could not start.
std::optional<qint64> startDetached(const QString &program, const QStringList &arguments);

} // namespace platform
