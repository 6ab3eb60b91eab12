/*
 * Writes each camera cue as one record in the take's log, adding a window frame for the "settings"
 * mode.
 */
#include "demo/cameracues.h"

#include "demo/recordingscreen.h"
#include "demo/settingsdriver.h"
#include "demo/takelog.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QWidget>

namespace demo {

CameraCues::CameraCues(TakeLog &log, const RecordingScreen &screen, const SettingsDriver &settings)
    : m_log(log), m_screen(screen), m_settings(settings)
{
}

void CameraCues::cue(const QString &mode, double zoom)
{
    QJsonObject record{{QStringLiteral("camera"), mode}, {QStringLiteral("zoom"), zoom}};
    if (mode == QLatin1String("settings")) {
        if (QWidget *window = m_settings.window()) {
            const QRect f = window->frameGeometry();
            // The x position is made relative to the recorded screen's left edge: a window at 2000
            // on a screen starting at 1920 is logged at 80. The y position is logged unshifted.
            record.insert(QStringLiteral("frame"), QJsonArray{f.x() - m_screen.left(), f.y(), f.width(), f.height()});
        }
    }
    m_log.log(record);
}

} // namespace demo
