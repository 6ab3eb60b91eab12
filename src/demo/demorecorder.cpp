#include "demo/demorecorder.h"

#include "demo/logging.h"
#include "demo/take.h"
#include "platform/screenrecorder.h"
#include "platform/screengeometry.h"

#include <QDir>
#include <QFileInfo>

namespace demo {

DemoRecorder::DemoRecorder(Environment environment, QString folder, QObject *parent)
    : QObject(parent), m_env(std::move(environment)), m_folder(std::move(folder)),
      m_journal(*m_env.desktop, *m_env.settings, m_env.journalFile), m_scope(new QObject(this))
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
    for (const QString &failure : m_journal.restore())
        m_env.print(QStringLiteral("could not restore: ") + failure);
}

void DemoRecorder::beginTake(const QString &name)
{
    m_take = m_folder + u'/' + name;
    Take::makePrivateFolder(m_folder);
    Take::makePrivateFolder(*m_take);
    m_notes.clear();
    m_events = QJsonArray();
}

void DemoRecorder::progress(const QString &text)
{
    m_env.print(text);
    std::optional<double> elapsed;
    if (m_start)
        elapsed = m_env.clock->now() - *m_start;
    const QString takeName = m_take ? QFileInfo(*m_take).fileName() : QString();
    if (Take::makePrivateFolder(m_folder))
        Take::appendPrivate(m_folder + u'/' + QLatin1String(Take::progressFile), Take::progressLine(elapsed, takeName, text));
}

void DemoRecorder::note(const QString &text)
{
    m_notes << text;
    progress(QStringLiteral("note: ") + text);
}

void DemoRecorder::log(QJsonObject record)
{
    if (!m_start)
        return;
    record.insert(QStringLiteral("t"), m_env.clock->now() - *m_start);
    m_events.append(record);
}

void DemoRecorder::saveLog()
{
    if (!m_take)
        return;
    const QList<platform::ScreenInfo> screens = m_env.screens();
    const geo::Size size = screens.isEmpty() ? geo::Size() : screens.first().frame.size;
    const bool dark = QFileInfo(*m_take).fileName() == QLatin1String("dark");
    Take::writePrivate(*m_take + u'/' + QLatin1String(Take::logFile), Take::logJson(size, m_env.scale, dark, m_events));
    Take::writePrivate(*m_take + u'/' + QLatin1String(Take::notesFile), Take::notesText(m_notes));
    m_start.reset();
}

void DemoRecorder::shareTake()
{
    if (m_take)
        Take::makeTakePrivate(*m_take);
}

Task<bool> DemoRecorder::startRecording()
{
    const QList<platform::ScreenInfo> screens = m_env.screens();
    if (screens.isEmpty() || !m_env.makeRecorder) {
        co_return false;
    }
    m_recording = std::make_unique<Recording>(m_env.makeRecorder(), *m_env.clock, m_env.print);
    // The first screen in the display's pixels.
    const QRect area = platform::screens::fromSystem(screens.first().frame);
    const QRect pixels(qRound(area.x() * m_env.scale), qRound(area.y() * m_env.scale),
                       qRound(area.width() * m_env.scale), qRound(area.height() * m_env.scale));
    const bool ok = co_await m_recording->start(*m_take + u'/' + QLatin1String(Take::movieFile), pixels);
    m_start = m_env.clock->now();
    co_return ok;
}

Task<void> DemoRecorder::stopRecording()
{
    if (m_recording) {
        co_await m_recording->stop();
        m_recording.reset();
    }
}

Task<void> DemoRecorder::wait(double seconds)
{
    if (std::isfinite(seconds) && seconds > 0)
        co_await Pause{*m_env.clock, m_scope, seconds};
}

QString DemoRecorder::stagePath(const QString &relative) const
{
    return m_env.stageFolder + u'/' + relative;
}

geo::Rect DemoRecorder::visibleArea() const
{
    const QList<platform::ScreenInfo> screens = m_env.screens();
    if (screens.isEmpty())
        return {};
    const platform::ScreenInfo &s = screens.first();
    return {s.visibleFrame.minX(), s.frame.maxY() - s.visibleFrame.maxY(), s.visibleFrame.width(),
            s.visibleFrame.height()};
}

geo::Point DemoRecorder::restPoint() const
{
    const geo::Rect v = visibleArea();
    return {v.minX() + 0.47 * v.width(), v.minY() + 0.55 * v.height()};
}

geo::Point DemoRecorder::toEvent(geo::Point p) const
{
    const QList<platform::ScreenInfo> screens = m_env.screens();
    const double top = screens.isEmpty() ? 0 : screens.first().frame.maxY();
    return {p.x, top - p.y};
}

geo::Rect DemoRecorder::toEvent(const geo::Rect &r) const
{
    const QList<platform::ScreenInfo> screens = m_env.screens();
    const double top = screens.isEmpty() ? 0 : screens.first().frame.maxY();
    return {r.minX(), top - r.maxY(), r.width(), r.height()};
}

const std::optional<Cast::Member> &DemoRecorder::castMember(Cast::Role role)
{
    auto it = m_cast.find(int(role));
    if (it == m_cast.end())
        it = m_cast.insert(int(role), Cast::find(*m_env.desktop, role));
    return *it;
}

QString DemoRecorder::browserName()
{
    const std::optional<Cast::Member> &browser = castMember(Cast::Role::browser);
    return browser ? browser->name : QStringLiteral("Web Browser");
}

} // namespace demo
