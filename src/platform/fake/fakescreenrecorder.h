#pragma once

#include "platform/screenrecorder.h"

#include <QStringList>

namespace platform {

// A screen recorder that does what the test says: `startWorks` false refuses to start; the test sends
// started(), failed() and finished() itself when it wants them. Requests are recorded in `log`.
class FakeScreenRecorder final : public ScreenRecorder {
public:
    bool startWorks = true;
    // Sends started() as soon as start() is asked (a recorder that confirms at once).
    bool confirmAtOnce = false;
    // Sends finished() as soon as stop() is asked.
    bool finishAtOnce = true;
    QStringList log;

    bool start(const QString &file, const QRect &area, int fps) override
    {
        log << QStringLiteral("start %1 %2x%3 %4").arg(file).arg(area.width()).arg(area.height()).arg(fps);
        if (!startWorks) {
            emit failed(QStringLiteral("cannot start"));
            emit finished();
            return false;
        }
        if (confirmAtOnce)
            emit started();
        return true;
    }
    void stop() override
    {
        log << QStringLiteral("stop");
        if (finishAtOnce)
            emit finished();
    }
};

} // namespace platform
