#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace platform {

// Turns SIGTERM and SIGINT into a Qt signal on the main thread, so that they end the process through its
// ordinary quit path instead of at once. The handler only writes the signal number into a pipe (the one
// thing that is safe inside a signal handler); the pipe's read end wakes the event loop. One per process.
class TerminationSignals final : public QObject {
    Q_OBJECT
public:
    // Installs the handlers; null when the pipe cannot be made (the signals then keep their default action,
    // which ends the process).
    static std::unique_ptr<TerminationSignals> install();
    ~TerminationSignals() override;

signals:
    // SIGTERM or SIGINT arrived (the number is the signal's).
    void received(int signalNumber);

private:
    TerminationSignals();
    void drain();

    QSocketNotifier *m_notifier = nullptr;
};

} // namespace platform
