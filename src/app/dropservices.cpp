/*
 * Connects a drop to what carries it out: the action's raw name becomes a DropAction and goes to
 * the runner, which can pass it on to the editor windows through two callbacks. The runner and the
 * hand-over share one set of notes, so the constructor builds in order of need (clock, notes,
 * hand-over, runner), and the destructor takes the runner and the hand-over down first. The
 * screens, the file viewer and the workspace are looked up when a callback runs; if one is absent,
 * the callback does nothing or gives an empty or false answer.
 */
#include "app/dropservices.h"

#include "app/logging.h"
#include "controller/memorylog.h"
#include "drop/childexecutable.h"
#include "drop/droprunner.h"
#include "drop/editorexecutable.h"
#include "drop/notepanel.h"
#include "drop/resultnote.h"
#include "drop/resultsfolder.h"
#include "drop/windowed.h"
#include "platform/executables.h"
#include "platform/fileviewer.h"
#include "platform/mailcompose.h"
#include "platform/registry.h"
#include "platform/screens.h"
#include "platform/workspace.h"
#include "ring/brand.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPalette>

// The header only forward-declares ResultNote, so it cannot name the nested Clock type; this
// holder gives it a name it can declare.
class ResultNoteClockHolder {
public:
    std::unique_ptr<ResultNote::Clock> clock = ResultNote::mainLoopClock();
};

DropServices::DropServices(const QString &program, QObject *parent)
    : QObject(parent), m_clockHolder(std::make_unique<ResultNoteClockHolder>())
{
    ResultNote::Services notes;
    // A bare pointer: the holder keeps the clock and, declared before m_notes in the class, is
    // destroyed after it.
    notes.clock = m_clockHolder->clock.get();
    notes.makeSurface = [](ResultNote::Events events) {
        return std::unique_ptr<ResultNote::Surface>(new NotePanel(std::move(events), Brand::isDark()));
    };
    notes.area = [](geo::Point point) -> std::optional<geo::Rect> {
        auto *screens = platform::serviceIfInstalled<platform::Screens>();
        // Without a screens service, or when screenAt() finds no screen, the area stays empty.
        const std::optional<platform::ScreenInfo> screen = screens ? platform::screenAt(screens->all(), point) : std::nullopt;
        return screen ? std::optional(screen->visibleFrame) : std::nullopt;
    };
    notes.reveal = [](const QStringList &files) {
        if (auto *viewer = platform::serviceIfInstalled<platform::FileViewer>())
            viewer->reveal(files);
    };
    m_notes = std::make_unique<ResultNote>(std::move(notes));

    Windowed::Services windowed;
    // Each editor's own child, which links the libraries of its family of editors alone.
    windowed.executable = [program](DropAction action) {
        // An action without an editor falls back to the film editors' executable; a program given
        // to the constructor replaces the choice for every action.
        const EditorExecutable::Kind child = EditorExecutable::forAction(action).value_or(EditorExecutable::Kind::films);
        return program.isEmpty() ? platform::roleExecutable(EditorExecutable::fileName(child)) : program;
    };
    windowed.composeMail = [](const QStringList &files) { return platform::composeMail(files); };
    windowed.beep = platform::beep;
    windowed.open = [](const QUrl &file) {
        auto *workspace = platform::serviceIfInstalled<platform::Workspace>();
        return workspace && workspace->open(file);
    };
    windowed.note = [](const QString &label) { MemoryLog::process().note([label] { return label; }); };
    m_windowed = new Windowed(std::move(windowed), m_notes.get(), this);

    DropRunner::Services runner;
    // Each action's own child, which links the back ends of its family alone. The runner is given conversions
    // only; anything else would go to the light child, which refuses it.
    runner.executable = [program](DropAction action) {
        const ChildExecutable::Kind child = ChildExecutable::forAction(action).value_or(ChildExecutable::Kind::pictures);
        return program.isEmpty() ? platform::roleExecutable(ChildExecutable::fileName(child)) : program;
    };
    runner.beep = platform::beep;
    runner.copy = [](const QString &text) { QGuiApplication::clipboard()->setText(text); };
    runner.note = [](const QString &label) { MemoryLog::process().note([label] { return label; }); };
    runner.makeFolder = [](const QString &folder) { ResultsFolder::makeFolder(folder); };
    // The runner's callbacks hold a copy of this pointer, so the hand-over must be made before the
    // runner and outlive it.
    runner.openWindowed = [w = m_windowed](DropAction action, const QList<QUrl> &files, const std::optional<QString> &into, geo::Point at) {
        w->open(action, files, into, at);
    };
    runner.markUp = [w = m_windowed](const QUrl &file, const std::optional<QString> &into, geo::Point at) {
        w->markUp(file, into, at);
    };
    m_runner = new DropRunner(std::move(runner), m_notes.get(), this);
}

DropServices::~DropServices()
{
    // The runner's jobs and the editor hand-over talk to the notes: they go first.
    delete m_runner;
    // Left to QObject's own child clean-up, both would go only after m_notes, since members are
    // destroyed before the base class.
    delete m_windowed;
}

void DropServices::run(const QString &action, const QList<QUrl> &files, geo::Point at)
{
    const std::optional<DropAction> found = DropAction::fromRaw(action);
    if (!found) {
        qCWarning(lcApp) << "no drop action named" << action;
        platform::beep();
        return;
    }
    m_runner->run(*found, files, at);
}
