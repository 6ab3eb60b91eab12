#include "editors/editorchild.h"

#include "drop/childframe.h"
#include "editors/editortable.h"
#include "editors/editorwindow.h"
#include "editors/logging.h"
#include "platform/mailcompose.h"

#include <QApplication>
#include <QTimer>

#include <memory>

namespace EditorChild {

namespace {

// Mail through the user's mail program; AirDrop and Messages do not exist here.
int share(DropAction action, const QStringList &files, const ReportWriter &report)
{
    if (action == DropAction::mail) {
        switch (platform::composeMail(files)) {
        case platform::MailCompose::launched: return 0;
        case platform::MailCompose::failed: report.say(QStringLiteral("failed")); return 1;
        case platform::MailCompose::unavailable: break;
        }
    }
    report.say(QStringLiteral("unavailable"));
    return 1;
}

} // namespace

int run(const QStringList &arguments, const std::function<void()> &installMenu)
{
    const std::optional<ChildFrame::Command> parsed = ChildFrame::parse(ChildFrame::editorMode, arguments);
    if (!parsed) {
        qCWarning(lcEditors) << "arguments that name no editor:" << arguments.mid(1);
        return 2;
    }
    ChildFrame::watchStop();

    const ChildFrame::QtArguments qt = ChildFrame::qtArguments();
    QApplication application(qt.argc, qt.argv);
    QApplication::setApplicationName(QStringLiteral("Ondrel"));
    QApplication::setDesktopFileName(QStringLiteral("app.ondrel.Ondrel"));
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
    if (reached->action.isShare())
        return share(reached->action, reached->files, report);
    const EditorTable::Row *entry = EditorTable::row(reached->action);
    if (reached->files.isEmpty() || !entry)
        return 2;

    const QStringList files = entry->allFiles ? reached->files : reached->files.mid(0, 1);
    std::unique_ptr<EditorWindow> window = entry->make(files, reached->into, EditorWindow::Services::standard(parsed->report));
    // The child never lives longer than an hour, whatever it is doing then.
    QTimer::singleShot(std::chrono::seconds(limitSeconds), window.get(), [w = window.get()] { w->timeUp(); });
    const int status = QApplication::exec();
    window.reset();
    return status;
}

} // namespace EditorChild
