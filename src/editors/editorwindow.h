#pragma once

#include "drop/reportfile.h"
#include "editors/editoroutputs.h"
#include "editors/exportsession.h"
#include "editors/presetexport.h"
#include "geo/point.h"
#include "platform/screens.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QVBoxLayout;
class QWidget;
class SavingBar;

// The base of every editor the editor child shows: its one window, with the editor's content above and its
// button bar below in one column; while the editor saves, a saving bar (SavingBar) takes the button bar's
// place. It holds the save's state, names its outputs (EditorOutputs), runs media exports with a fallback
// over presets (PresetExport), and ends the child with the right report lines when a save is over or the
// window closes. The controls' builders are EditorControls, the window's placement EditorPlacement. Main
// thread.
class EditorWindow : public QObject {
    Q_OBJECT
public:
    // What a save's background work reads to stop between files; a new one for every save.
    struct StopFlag {
        std::atomic<bool> on{false};
    };

    // What the frame needs of the child around it.
    struct Services {
        ReportWriter report;
        // Ends the child at once with the status.
        std::function<void(int status)> exit;
        std::function<void()> beep;
        ExportSessions sessions;
        // The screens and the pointer, for placing the window; none leaves it where the window system puts it.
        std::function<QList<platform::ScreenInfo>()> screens;
        std::function<std::optional<geo::Point>()> pointer;
        // Brings a window forward, whatever process is active.
        std::function<void(QWidget *)> comeForward;

        // The child's own: the report file, the process's exit, Qt's beep, the media layer's sessions.
        static Services standard(const std::optional<QString> &reportPath);
    };

    using Progress = PresetExport::Progress;
    using Done = PresetExport::Done;
    using Configure = PresetExport::Configure;

    // Builds the window for `source` titled with the editor's word and the file name, of `size` points,
    // centred on the screen under the pointer; does not show it.
    EditorWindow(const QString &source, const std::optional<QString> &into, const QString &titleWord, QSize size,
                 Services services);
    ~EditorWindow() override;

    QWidget *window() const { return m_window; }
    const QString &source() const { return m_source; }
    const std::optional<QString> &into() const { return m_into; }

    // Puts the editor's content, and its button bar when there is one, into the column. Once per editor.
    void layout(QWidget *content, QWidget *bar);
    // Shows the window in front of everything, with the keyboard.
    void show();

    void beginSaving();
    // Shows the share done, 0 to 1: "Saving… 42%".
    void saving(double fraction);
    void endSaving();
    // The saving bar's Cancel (and Esc while saving).
    void cancelSaving();
    // Ends a save: after a cancel the outputs go and editing resumes; otherwise the child ends, reporting
    // the outputs or a failure.
    void done(bool ok, const QStringList &saved);
    bool isSaving() const { return m_saving; }
    // Says `note` in the report ("failed", "unavailable") and ends the child with 1.
    void fail(const QString &note = QStringLiteral("failed"));
    // The alert sound of a gesture that changes nothing.
    void beep() const;
    // The child's time is up: a save in progress is stopped, what it made removed and the failure reported;
    // otherwise the child just ends.
    void timeUp();
    bool cancelled() const { return m_cancelled; }
    std::shared_ptr<StopFlag> stopFlag() const { return m_stopFlag; }

    // Exports `asset` (a movie or sound file), or the part `range` of it, into `to` as `type`: with `preset`
    // alone when given, else the streams copied first and encoded again (or, for M4A, the sound alone) when
    // that fails (PresetExport::presets). `configure` sees each session before it starts; `progress` and `done` are called on the
    // main thread, `done` exactly once. A cancel never starts another attempt.
    void exportAsset(const QString &asset, std::optional<TimeRange> range, const QString &to, ContainerType type,
                     std::optional<ExportSession::Preset> preset, const Configure &configure, const Progress &progress,
                     const Done &done);
    // exportAsset of the source into `to` alone: the saving bar follows it and the window ends with that copy.
    void exportCopy(std::optional<TimeRange> range, const QString &to, ContainerType type,
                    std::optional<ExportSession::Preset> preset, const Configure &configure = {});

    // The name of an output made from the source: "<name> (<suffix>).<ext>" in the results folder or beside
    // the source, numbered while taken, claimed at once and reported as being written.
    QString destination(const QString &suffix, const std::optional<QString> &extension = std::nullopt);
    // The same for another of the dropped files.
    QString destination(const QString &file, const QString &suffix, const std::optional<QString> &extension);

    // A save that runs off the main thread: `work` writes some of the `claimed` names and answers those it
    // wrote; the names it did not write are given back and the window ends with those written (none: failed).
    // A close during the save sets the stop flag and waits for the work.
    void saveOffThread(std::function<QStringList()> work, const QStringList &claimed);
    // Moves the saving bar of `window`, if it is still there, to `fraction`; from any thread.
    static void tellSaving(const QPointer<EditorWindow> &window, double fraction);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void windowWillClose();
    // Stops a save in progress and removes what it made; false when none runs.
    bool abandonSave();

    Services m_s;
    QString m_source;
    std::optional<QString> m_into;
    EditorOutputs m_outputs; // named since the last save ended
    PresetExport m_export;
    QFuture<QStringList> m_work; // a save off the main thread
    QWidget *m_window = nullptr;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_bar = nullptr;
    SavingBar *m_savingBar = nullptr;
    bool m_saving = false;
    bool m_cancelled = false;
    bool m_closing = false;
    std::shared_ptr<StopFlag> m_stopFlag = std::make_shared<StopFlag>();
};
