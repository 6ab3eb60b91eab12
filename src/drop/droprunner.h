#pragma once

#include "drop/dropaction.h"
#include "drop/resultnote.h"
#include "geo/point.h"

#include <QList>
#include <QObject>
#include <QUrl>

#include <functional>
#include <optional>

// The ring process's half of a drop on an action: where results go, handing editors, Markup and sharing to
// their windows, and otherwise starting the drop-action child, showing its working note and, when it ends,
// its result. Several jobs may run at once; each has its own note. Main thread only.
class DropRunner final : public QObject {
    Q_OBJECT
public:
    struct Services {
        // The drop-action child's program for an action; an empty one (or none) beeps.
        std::function<QString(DropAction)> executable;
        std::function<void()> beep;
        std::function<void(const QString &text)> copy; // puts copied text on the clipboard
        std::function<void(const QString &label)> note; // one diagnostic line per started child
        std::function<void(const QString &folder)> makeFolder;
        // Editors and sharing: the action, the files, the results folder and the drop point.
        std::function<void(DropAction, const QList<QUrl> &, const std::optional<QString> &, geo::Point)> openWindowed;
        std::function<void(const QUrl &, const std::optional<QString> &, geo::Point)> markUp;
    };

    // Seconds a result note stays: longer when something failed.
    static constexpr double doneSeconds = 5;
    static constexpr double failedSeconds = 8;

    DropRunner(Services services, ResultNote *notes, QObject *parent = nullptr);
    ~DropRunner() override;

    // Runs the action on the dropped URLs (only file URLs count; none beeps). Returns at once.
    void run(DropAction action, const QList<QUrl> &urls, geo::Point at);

    // Where the drop's results go: none (beside each file) when results go beside the files and none of them
    // was received from a drag of data; else the results folder.
    static std::optional<QString> resultsFolder(const QList<QUrl> &files);

    // The jobs running now.
    int running() const { return m_running; }

signals:
    // A job's child ended and its result was shown (for tests and the bench).
    void finished(int note);
    // A job's child started.
    void started(int note);

private:
    class Job;
    void startChild(DropAction action, const QList<QUrl> &files, const std::optional<QString> &into, geo::Point at);

    Services m_s;
    ResultNote *m_notes;
    int m_running = 0;
};
