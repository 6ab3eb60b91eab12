/*
 * Appends timed memory figures to a text file, one line for each note. process() builds the shared
 * log from the stored path, a running clock and the footprint reader. note() takes the readings
 * and hands them to line(), which only formats, so the layout doesn't depend on the file or the
 * clock.
 */
#include "controller/memorylog.h"

#include "controller/logging.h"
#include "platform/preferences.h"
#include "ring/settingsschema.h"

#include <QElapsedTimer>
#include <QFile>

MemoryLog::MemoryLog(std::optional<QString> path, Clock clock, Footprint footprint)
    : m_path(std::move(path)), m_clock(std::move(clock)), m_footprint(std::move(footprint))
{
}

QString MemoryLog::line(double seconds, const QString &label, quint64 currentBytes, quint64 peakBytes)
{
    // Characters, not UTF-16 units: a label of emoji pads as far as one of letters.
    const qsizetype characters = label.toUcs4().size();
    // The count is clamped at zero: a label of 5 characters gets 23 spaces, one of 30 gets none.
    const QString padded = label + QString(std::max<qsizetype>(0, 28 - characters), u' ');
    return QString::asprintf("%7.2f  ", seconds) + padded
           + QString::asprintf(" %4llu MB  peak %4llu MB\n", (unsigned long long)(currentBytes >> 20),
                               (unsigned long long)(peakBytes >> 20));
}

void MemoryLog::note(const std::function<QString()> &label)
{
    if (!m_path)
        return;
    const double now = m_clock ? m_clock() : 0;
    // Times count from the first note, not from the clock's zero: notes at 12.5 and 14.0 print
    // 0.00 and 1.50.
    if (!m_start)
        m_start = now;
    const platform::memory::Footprint footprint = m_footprint ? m_footprint() : platform::memory::Footprint();
    const QByteArray text = line(now - *m_start, label(), footprint.current, footprint.peak).toUtf8();
    // Append, creating the file when missing; an existing log is never replaced.
    QFile file(*m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(text) != text.size())
        qCWarning(lcController) << "memory log not written:" << *m_path << file.errorString();
}

MemoryLog &MemoryLog::process()
{
    static MemoryLog log = [] {
        const QVariant stored =
            platform::Preferences::standard().storedObject(QString::fromLatin1(Settings::memoryLogKey));
        std::optional<QString> path;
        // A value of another type counts as no path, just as an empty string does.
        if (stored.typeId() == QMetaType::QString && !stored.toString().isEmpty())
            path = stored.toString();
        // The clock's closure shares ownership of the timer, which therefore outlives this
        // initializer.
        auto timer = std::make_shared<QElapsedTimer>();
        timer->start();
        return MemoryLog(path, [timer] { return double(timer->nsecsElapsed()) / 1e9; }, platform::memory::footprint);
    }();
    return log;
}
