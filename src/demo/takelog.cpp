/*
 * Collects the notes and events of the current take in memory and writes them out at its end,
 * while progress lines go to disk at once. The order for a take is begin(), startClock(), then
 * log() and note(), then save(). m_start decides whether events are kept, and m_take whether there
 * is a folder to save into.
 */
#include "demo/takelog.h"

#include "demo/take.h"

#include <QFileInfo>

namespace demo {

TakeLog::TakeLog(QString folder, DemoClock &clock) : m_folder(std::move(folder)), m_clock(clock)
{
}

void TakeLog::begin(const QString &name)
{
    m_take = m_folder + u'/' + name;
    Take::makePrivateFolder(m_folder);
    Take::makePrivateFolder(*m_take);
    m_notes.clear();
    m_events = QJsonArray();
}

void TakeLog::progress(const QString &text)
{
    Q_EMIT said(text);
    std::optional<double> elapsed;
    if (m_start)
        elapsed = m_clock.now() - *m_start;
    const QString takeName = m_take ? QFileInfo(*m_take).fileName() : QString();
    if (Take::makePrivateFolder(m_folder))
        Take::appendPrivate(m_folder + u'/' + QLatin1String(Take::progressFile), Take::progressLine(elapsed, takeName, text));
}

void TakeLog::note(const QString &text)
{
    m_notes << text;
    progress(QStringLiteral("note: ") + text);
}

void TakeLog::log(QJsonObject record)
{
    if (!m_start)
        return;
    // With the clock at 105.5 and a start of 100, "t" is 5.5; it replaces a "t" the caller may
    // have set.
    record.insert(QStringLiteral("t"), m_clock.now() - *m_start);
    m_events.append(record);
}

void TakeLog::save(geo::Size screen, double scale)
{
    if (!m_take)
        return;
    // The appearance is read off the folder's name: "dark" gives true, every other name false.
    const bool dark = QFileInfo(*m_take).fileName() == QLatin1String("dark");
    Take::writePrivate(*m_take + u'/' + QLatin1String(Take::logFile), Take::logJson(screen, scale, dark, m_events));
    Take::writePrivate(*m_take + u'/' + QLatin1String(Take::notesFile), Take::notesText(m_notes));
    // log() drops events from here until the next startClock(); m_take stays, so later progress
    // lines still carry the take's name.
    m_start.reset();
}

void TakeLog::share() const
{
    if (m_take)
        Take::makeTakePrivate(*m_take);
}

} // namespace demo
