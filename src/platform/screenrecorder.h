#pragma once

#include <QObject>
#include <QRect>
#include <QString>

namespace platform {

// Records an area of the screen, the pointer drawn in, into a QuickTime movie file, encoded as it comes.
// One recording per object: start() once, then stop() once. The outcome arrives as signals on the main
// thread: started() once the first frame is in the file, failed() when recording cannot start or breaks off
// (with the recorder's own words), finished() once the file is complete (also after a failure).
class ScreenRecorder : public QObject {
    Q_OBJECT
public:
    ~ScreenRecorder() override = default;
    // Starts recording `area` (root-window pixels) at up to `framesPerSecond` into `file`, which is
    // replaced. False, with failed() already sent, when the recorder cannot be started.
    virtual bool start(const QString &file, const QRect &area, int framesPerSecond) = 0;
    // Asks the recording to end and complete its file; finished() follows.
    virtual void stop() = 0;

signals:
    void started();
    void failed(const QString &message);
    void finished();
};

} // namespace platform
