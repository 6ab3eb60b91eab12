#pragma once

#include "demo/democlock.h"
#include "geo/size.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace demo {

// The bookkeeping of a run's takes: which take is recorded now, its progress lines (printed and appended to
// the run folder's progress file), its notes of what could not be shown, and its event log timed from the
// start of the recording; written into the take folder when the take ends (the formats are take.h's).
class TakeLog final : public QObject {
    Q_OBJECT
public:
    // `folder` is the run folder.
    TakeLog(QString folder, DemoClock &clock);

    // A new take folder `name` in the run folder, with no notes or events yet.
    void begin(const QString &name);
    // The take folder now; none before the first take.
    const std::optional<QString> &take() const { return m_take; }
    // Events are timed from now on.
    void startClock() { m_start = m_clock.now(); }

    // Prints `text` and appends it, timed, to the progress file.
    void progress(const QString &text);
    // Something the take could not show: kept for the notes file and said as progress.
    void note(const QString &text);
    // One event, timed since startClock(); nothing before it.
    void log(QJsonObject record);
    // Writes the take's event log (with the screen's size and scale) and its notes; events stop being timed.
    void save(geo::Size screen, double scale);
    // Gives the take folder and its files their private modes again.
    void share() const;

    const QStringList &notes() const { return m_notes; }
    const QJsonArray &events() const { return m_events; }

signals:
    // A progress line (a note's included), for the person who started the run.
    void said(const QString &line);

private:
    QString m_folder;
    DemoClock &m_clock;
    std::optional<QString> m_take;
    QStringList m_notes;
    QJsonArray m_events;
    std::optional<double> m_start;
};

} // namespace demo
