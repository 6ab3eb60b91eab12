#include "demo/demorecorder.h"

#include "demo/logging.h"
#include "demo/take.h"
#include "platform/screenrecorder.h"

#include <QDir>
#include <QFileInfo>

namespace demo {

DemoRecorder::DemoRecorder(Environment environment, QString folder, QObject *parent)
    : QObject(parent), m_env(std::move(environment)), m_takeLog(std::move(folder), *m_env.clock, m_env.print),
      m_screen(m_env.screens, m_env.scale), m_input(m_env.input, m_env.screens, m_takeLog),
      m_stage(*m_env.desktop, *m_env.settings, m_env.stageFolder, m_env.journalFile, m_takeLog),
      m_script(*m_env.clock, this)
{
}

DemoRecorder::~DemoRecorder()
{
    restoreDesktop();
}

void DemoRecorder::restoreDesktop()
{
    if (m_env.input)
        m_env.input->releaseAll();
    for (const QString &failure : m_stage.journal().restore())
        m_env.print(QStringLiteral("could not restore: ") + failure);
}

void DemoRecorder::saveLog()
{
    m_takeLog.save(m_screen.size(), m_screen.scale());
}

void DemoRecorder::shareTake()
{
    m_takeLog.share();
}

Task<bool> DemoRecorder::startRecording()
{
    const std::optional<QRect> pixels = m_screen.pixels();
    if (!pixels || !m_env.makeRecorder) {
        co_return false;
    }
    m_recording = std::make_unique<Recording>(m_env.makeRecorder(), *m_env.clock, m_env.print);
    const bool ok = co_await m_recording->start(*m_takeLog.take() + u'/' + QLatin1String(Take::movieFile), *pixels);
    m_takeLog.startClock();
    co_return ok;
}

Task<void> DemoRecorder::stopRecording()
{
    if (m_recording) {
        co_await m_recording->stop();
        m_recording.reset();
    }
}

} // namespace demo
