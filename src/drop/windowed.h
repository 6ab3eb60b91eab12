#pragma once

#include "drop/dropaction.h"
#include "drop/reportfile.h"
#include "geo/point.h"
#include "platform/mailcompose.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QUrl>

#include <functional>
#include <optional>

class ResultNote;

// How a drop hands its editor and sharing actions over: the action's editor child (drop/editorexecutable.h)
// does the work in its own window and appends its result lines to a report file, which is read back into a
// result note when the child ends. Sharing starts no editor: Mail hands the files to the user's mail program
// from here. Markup opens a copy of the file with the user's default application. Main thread.
class Windowed final : public QObject {
    Q_OBJECT
public:
    struct Services {
        // The editor child's program for an editor action; an empty one beeps.
        std::function<QString(DropAction)> executable;
        // Hands files to the user's mail program (platform/mailcompose.h).
        std::function<platform::MailCompose(const QStringList &files)> composeMail;
        std::function<void()> beep;
        // Opens the file with the user's default application for it; false when nothing opened it.
        std::function<bool(const QUrl &)> open;
        // One diagnostic line per started child.
        std::function<void(const QString &)> note;
        // A child still running this long after its start is stopped: it ends itself after an hour, so one
        // that is still there is stuck.
        int limitSeconds = 3600 + 60;
    };

    Windowed(Services services, ResultNote *notes, QObject *parent = nullptr);
    ~Windowed() override;

    // Starts the editor child for the action and files; its result shows near the point when it ends. A
    // sharing action hands the files over at once, and says so near the point only when it could not.
    void open(DropAction action, const QList<QUrl> &files, const std::optional<QString> &into, geo::Point at);
    // Copies the file as "<name> (markup).<ext>" into the results folder, or its own folder, and opens the
    // copy; a copy that nothing opened is removed again.
    void markUp(const QUrl &file, const std::optional<QString> &into, geo::Point at);

    // How a child ended: by itself (any exit status the child gives), or not (a signal, our time limit, or
    // a status that only a stop gives).
    enum class Ending { exited, died };
    // What the parent does when a child has ended.
    struct Closing {
        std::optional<QString> message; // the note; none shows nothing
        QStringList files;              // for the note's Show button
        friend bool operator==(const Closing &, const Closing &) = default;
    };
    // The note for the report of a child that ended so. A child that died without saving anything failed.
    // (What a child that died was writing is tidied by its own notes, platform/leftovers.h: only what it made
    // and nobody changed since goes.)
    static Closing closing(DropAction action, const QStringList &dropped, const std::optional<QString> &into,
                           const ChildReport &report, Ending ending);

    // Children running now.
    int running() const { return m_running; }

signals:
    // A child ended and its note (if any) was shown.
    void finished();
    // A child started, with its process id.
    void started(qint64 pid);

private:
    void share(DropAction action, const QStringList &files, geo::Point at);

    Services m_s;
    ResultNote *m_notes;
    int m_running = 0;
    QSet<QString> m_reports; // of the children running now
};
