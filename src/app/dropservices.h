#pragma once

#include "drop/dropaction.h"
#include "geo/point.h"

#include <QList>
#include <QObject>
#include <QUrl>

#include <memory>

class DropRunner;
class ResultNote;
class Windowed;

// The ring process's drop actions, made over the real services: the notes on screen, the runner of
// drop-action children and the hand-over to the editor windows. One per ring process.
class DropServices final : public QObject {
    Q_OBJECT
public:
    // `executable`: the program started as the drop-action and editor children; when empty, each child's own
    // executable per action ("ondrel-drop", "ondrel-drop-media" or "ondrel-drop-documents"; "ondrel-editor",
    // "ondrel-editor-speed" or "ondrel-editor-pictures") beside this one or in the install's libexec folder.
    explicit DropServices(const QString &executable = {}, QObject *parent = nullptr);
    ~DropServices() override;

    // Runs the action (given by its raw value) on the dropped files; the point places its note.
    void run(const QString &action, const QList<QUrl> &files, geo::Point at);

    ResultNote &notes() { return *m_notes; }
    DropRunner &runner() { return *m_runner; }
    Windowed &windowed() { return *m_windowed; }

private:
    std::unique_ptr<class ResultNoteClockHolder> m_clockHolder;
    std::unique_ptr<ResultNote> m_notes;
    DropRunner *m_runner = nullptr;
    Windowed *m_windowed = nullptr;
};
