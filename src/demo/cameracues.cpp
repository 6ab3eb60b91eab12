#include "demo/cameracues.h"

#include "demo/ownwindows.h"
#include "demo/takelog.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QWidget>

namespace demo {

CameraCues::CameraCues(TakeLog &log, std::function<QList<platform::ScreenInfo>()> screens,
                       std::function<QList<QWidget *>()> windows)
    : m_log(log), m_screens(std::move(screens)), m_windows(std::move(windows))
{
}

void CameraCues::cue(const QString &mode, double zoom)
{
    QJsonObject record{{QStringLiteral("camera"), mode}, {QStringLiteral("zoom"), zoom}};
    if (mode == QLatin1String("settings")) {
        if (QWidget *window = OwnWindows::settingsWindow(m_windows())) {
            const QList<platform::ScreenInfo> screens = m_screens();
            const double left = screens.isEmpty() ? 0 : screens.first().frame.minX();
            const QRect f = window->frameGeometry();
            record.insert(QStringLiteral("frame"), QJsonArray{f.x() - left, f.y(), f.width(), f.height()});
        }
    }
    m_log.log(record);
}

} // namespace demo
