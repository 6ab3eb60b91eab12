/*
 * Runs the life of one editor window: builds it, swaps the button bar for the saving bar during a
 * save, and turns the outcome into report lines and an exit status. A save opens with
 * beginSaving(), works through exportCopy() or saveOffThread(), and ends in done(), which resumes
 * editing after a cancel and otherwise exits the child. A close or a timeout goes through
 * abandonSave() instead, which removes the outputs itself and makes a later done() do nothing. The
 * flags m_saving, m_cancelled and m_closing decide between these paths.
 */
#include "editors/editorwindow.h"

#include "drop/naming.h"
#include "editors/editorplacement.h"
#include "editors/savingbar.h"
#include "platform/qtscreens.h"
#include "platform/screengeometry.h"
#include "platform/stopsignal.h"
#include "platform/windowforward.h"
#include "ring/localization.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

EditorWindow::Services EditorWindow::Services::standard(const std::optional<QString> &reportPath)
{
    Services s;
    s.report = ReportWriter(reportPath);
    s.exit = [](int status) { platform::stopsignal::endNow(status); };
    s.beep = [] { QApplication::beep(); };
    s.sessions = &MediaExportSession::make;
    // Both lambdas share this object, which lives as long as either of them.
    auto screens = std::make_shared<platform::QtScreens>();
    s.screens = [screens] { return screens->all(); };
    s.pointer = [screens] { return screens->pointer(); };
    s.comeForward = &platform::comeForward;
    return s;
}

EditorWindow::EditorWindow(const QString &source, const std::optional<QString> &into, const QString &titleWord,
                           QSize size, Services services)
    : m_s(std::move(services)), m_source(source), m_into(into), m_outputs(source, into, m_s.report),
      m_export(m_s.sessions)
{
    m_window = new QWidget;
    m_window->setAttribute(Qt::WA_DeleteOnClose, false);
    m_window->setWindowTitle(L(QStringLiteral("%@ “%@”"), titleWord, QFileInfo(source).fileName()));
    // The frame's minimum never exceeds the editor's own content size: a window set smaller than the minimum
    // would be opened at the minimum instead (the video compression editor's 520 × 330).
    m_window->setMinimumSize(QSize(520, 360).boundedTo(size));
    m_window->resize(size);
    m_window->installEventFilter(this);
    if (m_s.screens) {
        const std::optional<geo::Point> origin =
            EditorPlacement::origin(m_s.screens(), m_s.pointer ? m_s.pointer() : std::nullopt, size);
        // The origin has y up from the bottom while Qt's y runs down to the window's top edge:
        // with a primary bottom of 1080, an origin y of 270 and a height of 500, the top lands at
        // 310.
        if (origin)
            m_window->move(int(std::lround(origin->x)),
                           int(std::lround(platform::screens::primaryBottom() - origin->y - size.height())));
    }

    m_column = new QVBoxLayout(m_window);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);

    m_savingBar = new SavingBar(m_window);
    connect(m_savingBar, &SavingBar::cancelClicked, this, &EditorWindow::cancelSaving);
    m_savingBar->hide();

    // Esc is the cancel button: it stops a save, or else closes the window.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), m_window);
    connect(escape, &QShortcut::activated, this, [this] {
        if (m_saving)
            cancelSaving();
        else
            m_window->close();
    });
}

// The window has no parent and does not delete itself on close, so it is deleted here, after the
// export is stopped, since export callbacks reach the saving bar inside it.
EditorWindow::~EditorWindow()
{
    m_work.waitForFinished();
    m_export.stop();
    delete m_window;
}

void EditorWindow::layout(QWidget *content, QWidget *bar)
{
    m_column->addWidget(content, 1);
    if (bar)
        m_column->addWidget(bar, 0);
    m_column->addWidget(m_savingBar, 0);
    m_bar = bar;
    // Return is the default button's.
    if (bar) {
        // Only the first default button found gets the keys. Return and the keypad's Enter are
        // separate key codes, hence two shortcuts.
        for (QPushButton *button : bar->findChildren<QPushButton *>()) {
            if (!button->isDefault())
                continue;
            for (const int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
                auto *shortcut = new QShortcut(QKeySequence(key), m_window);
                connect(shortcut, &QShortcut::activated, button, [this, button] {
                    // The shortcut belongs to the window, not the button, so it has to check for
                    // itself that the button could be clicked now.
                    if (!m_saving && button->isEnabled() && button->isVisible())
                        button->click();
                });
            }
            break;
        }
    }
}

void EditorWindow::show()
{
    if (m_s.comeForward)
        m_s.comeForward(m_window);
    else
        m_window->show();
}

void EditorWindow::beginSaving()
{
    m_cancelled = false;
    // A fresh flag rather than a reset one: work still holding the previous save's flag keeps
    // seeing it set.
    m_stopFlag = std::make_shared<StopFlag>();
    m_saving = true;
    m_savingBar->restart();
    if (m_bar)
        m_bar->hide();
    m_savingBar->show();
}

void EditorWindow::saving(double fraction)
{
    m_savingBar->setFraction(fraction);
}

void EditorWindow::endSaving()
{
    m_saving = false;
    m_savingBar->hide();
    if (m_bar)
        m_bar->show();
}

// Only asks for the stop, through the flag for background work and through m_export for an export.
// The saving bar stays until the save reports back to done().
void EditorWindow::cancelSaving()
{
    m_cancelled = true;
    m_stopFlag->on = true;
    m_export.cancel();
}

void EditorWindow::done(bool ok, const QStringList &saved)
{
    // abandonSave() has already removed the outputs and its caller ends the child, so a late
    // result must not report or exit again.
    if (m_closing)
        return;
    // Tested before `ok`, so a save that completed just after Cancel is removed as well.
    if (m_cancelled) {
        EditorOutputs::remove(saved);
        m_outputs.forget();
        endSaving();
        return;
    }
    if (ok) {
        // Claims and report are settled before the exit, because the standard exit ends the
        // process at once.
        EditorOutputs::keep(saved);
        m_s.report.saved(saved);
        m_s.exit(0);
        return;
    }
    // Outputs of a failed save are empty claims or nothing: none stays behind.
    EditorOutputs::remove(saved);
    m_s.report.say(QStringLiteral("failed"));
    m_s.exit(1);
}

void EditorWindow::fail(const QString &note)
{
    m_s.report.say(note);
    m_s.exit(1);
}

void EditorWindow::beep() const
{
    if (m_s.beep)
        m_s.beep();
}

QString EditorWindow::destination(const QString &suffix, const std::optional<QString> &extension)
{
    return m_outputs.name(suffix, extension);
}

QString EditorWindow::destination(const QString &file, const QString &suffix, const std::optional<QString> &extension)
{
    return m_outputs.name(file, suffix, extension);
}

void EditorWindow::exportAsset(const QString &asset, std::optional<TimeRange> range, const QString &to,
                               ContainerType type, std::optional<ExportSession::Preset> preset,
                               const Configure &configure, const Progress &progress, const Done &done)
{
    // A save cancelled between two exports starts no other.
    if (m_cancelled) {
        if (done)
            done(false);
        return;
    }
    m_export.start({asset, to, type, range}, PresetExport::presets(type, preset), configure, progress, done);
}

void EditorWindow::exportCopy(std::optional<TimeRange> range, const QString &to, ContainerType type,
                              std::optional<ExportSession::Preset> preset, const Configure &configure)
{
    // The callbacks may run after the editor is gone; the guarded pointer then turns them into
    // no-ops.
    QPointer<EditorWindow> self(this);
    exportAsset(
        source(), range, to, type, preset, configure,
        [self](double fraction) {
            if (self)
                self->saving(fraction);
        },
        [self, to](bool ok) {
            if (self)
                self->done(ok, {to});
        });
}

void EditorWindow::saveOffThread(std::function<QStringList()> work, const QStringList &claimed)
{
    m_work = QtConcurrent::run(std::move(work));
    auto *watcher = new QFutureWatcher<QStringList>(this);
    // Connected before setFuture(), so that work which finishes immediately is still heard.
    connect(watcher, &QFutureWatcher<QStringList>::finished, this, [this, watcher, claimed] {
        watcher->deleteLater();
        const QStringList saved = m_work.result();
        // With a, b and c claimed and a and b written, c is given back here and done(true, {a, b})
        // follows. This has to precede done(), which may end the process.
        for (const QString &path : claimed)
            if (!saved.contains(path))
                DropNaming::abandon(path);
        done(!saved.isEmpty(), saved);
    });
    watcher->setFuture(m_work);
}

void EditorWindow::tellSaving(const QPointer<EditorWindow> &window, double fraction)
{
    // The window is tested inside the posted call, on the main thread, and not on the worker,
    // where it could vanish between the test and the use.
    QMetaObject::invokeMethod(qApp, [window, fraction] {
        if (window)
            window->saving(fraction);
    });
}

bool EditorWindow::abandonSave()
{
    if (!m_saving)
        return false;
    // Set before the waiting: the watcher's finished signal can still arrive afterwards, and
    // done() must then ignore it.
    m_closing = true;
    m_cancelled = true;
    m_stopFlag->on = true;
    m_export.stop();
    // Removal waits for the work to end, or a file could be written after its removal. Without
    // background work this returns at once.
    m_work.waitForFinished();
    // The work's own answer is not read here, so every name given out since the last forget() is
    // removed, written or not.
    EditorOutputs::remove(m_outputs.named());
    return true;
}

void EditorWindow::windowWillClose()
{
    // A save in progress is stopped and what it made removed before the child ends.
    abandonSave();
    // A close ends with 0 even when it interrupted a save, unlike timeUp(), which reports a
    // failure and ends with 1.
    m_s.exit(0);
}

void EditorWindow::timeUp()
{
    if (abandonSave()) {
        m_s.report.say(QStringLiteral("failed"));
        m_s.exit(1);
        return;
    }
    m_s.exit(0);
}

bool EditorWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Close) {
        windowWillClose();
        // The close event goes on to the window, which closes normally if exit returns.
        return false;
    }
    return QObject::eventFilter(watched, event);
}
