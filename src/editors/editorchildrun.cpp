/*
 * Runs the editor process from its arguments to its exit status. Arguments and the action are
 * checked before any QApplication exists, and those failures return 2; later ones are written to
 * the report. The window then runs in the event loop, whose exit code becomes the status.
 */
#include "editors/editorchild.h"

#include "drop/childframe.h"
#include "editors/editortable.h"
#include "editors/editorwindow.h"
#include "editors/logging.h"

#include <QApplication>
#include <QTimer>

#include <memory>

namespace EditorChild {

int run(const QStringList &arguments, std::span<const EditorTable::Maker> makers, const std::function<void()> &installMenu)
{
    const std::optional<ChildFrame::Command> parsed = ChildFrame::parse(ChildFrame::editorMode, arguments);
    if (!parsed) {
        qCWarning(lcEditors) << "arguments that name no editor:" << arguments.mid(1);
        return 2;
    }
    const EditorTable::Row *entry = EditorTable::row(parsed->action);
    const EditorTable::Make make = EditorTable::find(makers, parsed->action);
    // Both are needed: the row says how many files the editor takes, the maker creates its window.
    if (!entry || !make) {
        qCWarning(lcEditors) << "no editor of" << parsed->action.rawValue() << "in this child";
        return 2;
    }
    if (parsed->files.isEmpty())
        return 2;
    ChildFrame::watchStop();

    // QApplication keeps referring to argc and argv, so they must outlive it.
    const ChildFrame::QtArguments qt = ChildFrame::qtArguments();
    QApplication application(qt.argc, qt.argv);
    QApplication::setApplicationName(QStringLiteral("Ondrel"));
    QApplication::setDesktopFileName(QStringLiteral("app.ondrel.Ondrel"));
    // Otherwise Qt itself would end the loop with 0 when the last window closes.
    QApplication::setQuitOnLastWindowClosed(false);
    if (installMenu)
        installMenu();

    const ReportWriter report(parsed->report);
    // Names that are not UTF-8 are opened through links of this process's own.
    const std::optional<ChildFrame::Command> reached = ChildFrame::reachable(*parsed);
    if (!reached) {
        report.say(QStringLiteral("failed"));
        return 1;
    }

    const QStringList files = entry->allFiles ? reached->files : reached->files.mid(0, 1);
    std::unique_ptr<EditorWindow> window = make(files, reached->into, EditorWindow::Services::standard(parsed->report));
    // The child never lives longer than an hour, whatever it is doing then.
    QTimer::singleShot(std::chrono::seconds(limitSeconds), window.get(), [w = window.get()] { w->timeUp(); });
    const int status = QApplication::exec();
    // Destroyed while the QApplication that widgets need still exists.
    window.reset();
    return status;
}

} // namespace EditorChild
