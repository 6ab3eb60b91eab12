#pragma once

#include "platform/childprocess.h"
#include "platform/officesuite.h"

#include <QDeadlineTimer>

#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace platform {

// The sources of one OfficeSuite::convertAll() in as few runs of LibreOffice as their names allow: each run
// is one "soffice --convert-to" over a list of sources into a folder of its own, which writes one source after
// another and names it on its standard output ("convert <source> -> <output> …") once it has read it, so a
// source is done when the office names a later one or ends. An office that ends early (a crash, its memory
// limit, a source that took longer than its limit) fails the source in work alone and starts again for those
// after it.
class LibreOfficeBatch final : public OfficeSuite::Run {
public:
    // The status of an office that set up a new profile and asks to be started again.
    static constexpr int restartRequested = 81;

    struct Setup {
        QString program; // soffice.bin
        // Readies the office's profile for a run (no other office of ours in it) and gives its file URL; none
        // when it cannot be had (logged).
        std::function<std::optional<QString>()> profile;
        QString filter;
        QString importFilter;
        QString folder;
        std::optional<quint64> memory;
        std::chrono::milliseconds start{0};      // from a run's start to its first source read
        std::chrono::milliseconds conversion{0}; // each source
    };

    LibreOfficeBatch(Setup setup, const QStringList &sources);
    ~LibreOfficeBatch() override;

    QStringList wait(qsizetype index) override;

    // The groups of `sources` (their indexes, in order) that one run each can convert: no two in a group
    // whose outputs take one name. The first group takes every source it can.
    static QList<QList<qsizetype>> runs(const QStringList &sources);

private:
    struct Source {
        QString path;
        int run = 0;
        bool done = false;
        QStringList made;
        QString failure; // logged when the source is asked for
        bool told = false;
    };
    // Starts the next run for the sources not done yet; false when none can start (they have failed).
    bool startRun();
    void lineRead(const QString &line);
    // The run has ended: what it finished is checked, the source it ended on fails, the rest wait for a new run.
    void ended(const ChildProcess::Result &result);
    void finish(qsizetype index, const QString &failure = {});
    QString outputOf(qsizetype index) const;

    Setup m_setup;
    QList<Source> m_sources;
    QList<QList<qsizetype>> m_runs;
    std::unique_ptr<ChildProcess> m_child;
    std::optional<ChildProcess::Result> m_result; // how the run going on ended
    QDeadlineTimer m_deadline;                     // for the source in work
    QList<qsizetype> m_inRun; // the sources of the run going on, in order
    qsizetype m_next = 0;     // in m_inRun: the first not done
    bool m_reading = false;   // the office has named m_inRun[m_next]: it is being written
    bool m_timedOut = false;
    int m_restarts = 0;       // of this run, asked for by an office that set up its profile
};

} // namespace platform
