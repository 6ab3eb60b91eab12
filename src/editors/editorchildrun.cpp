#include "editors/editorchild.h"

#include "drop/childframe.h"
#include "editors/editorwindow.h"
#include "editors/logging.h"
#include "editors/compresseditor.h"
#include "editors/cropeditor.h"
#include "editors/imagecompresseditor.h"
#include "editors/redacteditor.h"
#include "editors/snapshoteditor.h"
#include "editors/speededitor.h"
#include "editors/spliteditor.h"
#include "editors/trimeditor.h"
#include "editors/videoredacteditor.h"
#include "platform/mailcompose.h"

#include <QApplication>
#include <QTimer>

#include <memory>

namespace EditorChild {

namespace {

using Make = std::function<std::unique_ptr<EditorWindow>(const QStringList &files, const std::optional<QString> &into,
                                                          EditorWindow::Services services)>;

// The editors built so far; an editor action without one is handled as one that is not in the table.
std::optional<Make> maker(DropAction action)
{
    switch (action.value()) {
    case DropAction::trim:
        return Make([](const QStringList &files, const std::optional<QString> &into, EditorWindow::Services services) {
            return std::make_unique<TrimEditor>(files.first(), into, std::move(services));
        });
    case DropAction::split:
        return Make([](const QStringList &files, const std::optional<QString> &into, EditorWindow::Services services) {
            return std::make_unique<SplitEditor>(files.first(), into, std::move(services));
        });
    case DropAction::speed:
        return Make([](const QStringList &files, const std::optional<QString> &into, EditorWindow::Services services) {
            return std::make_unique<SpeedEditor>(files.first(), into, std::move(services));
        });
    case DropAction::snapshot:
        return Make([](const QStringList &files, const std::optional<QString> &into, EditorWindow::Services services) {
            return std::make_unique<SnapshotEditor>(files.first(), into, std::move(services));
        });
    case DropAction::crop:
        return Make([](const QStringList &files, const std::optional<QString> &into, EditorWindow::Services services) {
            return std::make_unique<CropEditor>(files.first(), into, std::move(services));
        });
    case DropAction::redact:
        return Make([](const QStringList &files, const std::optional<QString> &into, EditorWindow::Services services) {
            return std::make_unique<RedactEditor>(files.first(), into, std::move(services));
        });
    case DropAction::videoRedact:
        return Make([](const QStringList &files, const std::optional<QString> &into, EditorWindow::Services services) {
            return std::make_unique<VideoRedactEditor>(files.first(), into, std::move(services));
        });
    case DropAction::videoSmaller:
        return Make([](const QStringList &files, const std::optional<QString> &into, EditorWindow::Services services) {
            return std::make_unique<CompressEditor>(files, into, std::move(services));
        });
    case DropAction::imageCompress:
        return Make([](const QStringList &files, const std::optional<QString> &into, EditorWindow::Services services) {
            return std::make_unique<ImageCompressEditor>(files, into, std::move(services));
        });
    default:
        return std::nullopt;
    }
}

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
    if (parsed->action.isShare())
        return share(parsed->action, parsed->files, report);
    const std::optional<Editor> entry = editor(parsed->action);
    const std::optional<Make> make = maker(parsed->action);
    if (parsed->files.isEmpty() || !entry || !make)
        return 2;

    const QStringList files = entry->allFiles ? parsed->files : parsed->files.mid(0, 1);
    std::unique_ptr<EditorWindow> window = (*make)(files, parsed->into, EditorWindow::Services::standard(parsed->report));
    // The child never lives longer than an hour, whatever it is doing then.
    QTimer::singleShot(std::chrono::seconds(limitSeconds), window.get(), [w = window.get()] { w->timeUp(); });
    const int status = QApplication::exec();
    window.reset();
    return status;
}

} // namespace EditorChild
