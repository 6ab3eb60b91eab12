/*
 * Decides which executable a command line belongs to and passes the start there when that is not
 * the running one. handOver() turns argv into an Invocation, forInvocation() maps its mode to an
 * executable and refines drop and editor starts by their action, and fileName() names the program
 * to start. The next program gets the same argv and decides again, so the executables must agree
 * on the answer, or a start would travel between them without end.
 */
#include "app/executablerole.h"

#include "drop/childexecutable.h"
#include "drop/editorexecutable.h"
#include "drop/childframe.h"
#include "platform/rawnames.h"
#include "platform/executables.h"


namespace ExecutableRole {

Executable forMode(Mode mode)
{
    // There is no default branch, so a compiler that warns about unhandled enumerators points out
    // a new Mode here; until it is listed, it runs in the ring's executable.
    switch (mode) {
    case Mode::dropAction:
        return Executable::dropAction;
    case Mode::editor:
        return Executable::editor;
    case Mode::launchVideo:
    case Mode::wallpapers:
    case Mode::cover:
    case Mode::ringOn:
    case Mode::shareImage:
    case Mode::docsShots:
    case Mode::editDemo:
        return Executable::renderer;
    case Mode::snapshot:
    case Mode::desktopsProbe:
    case Mode::appCommand:
    case Mode::tileImages:
    case Mode::menuProbe:
    case Mode::dockBadges:
    case Mode::memoryProbe:
    case Mode::listWindows:
    case Mode::demoCheck:
    case Mode::help:
    case Mode::version:
    case Mode::badOption:
    case Mode::missingValues:
    case Mode::windowsCopy:
    case Mode::ringProcess:
        break;
    }
    return Executable::ring;
}

Executable forInvocation(const Invocation &invocation, const QStringList &arguments)
{
    const Executable executable = forMode(invocation.mode);
    // For --drop-action and --window, path holds the word after the option, which is the action's
    // raw name. For other modes the result goes unused.
    const std::optional<DropAction> action = DropAction::fromRaw(invocation.path);
    if (executable == Executable::editor && action) {
        switch (EditorExecutable::forAction(*action).value_or(EditorExecutable::Kind::films)) {
        case EditorExecutable::Kind::speed:
            return Executable::editorSpeed;
        case EditorExecutable::Kind::pictures:
            return Executable::editorPictures;
        case EditorExecutable::Kind::films:
            break;
        }
        return Executable::editor;
    }
    if (executable != Executable::dropAction || !action)
        return executable;
    // The files count as well as the action, since they can change which child is needed.
    // Arguments that do not parse leave the file list empty, and the choice then rests on the
    // action.
    const std::optional<ChildFrame::Command> command = ChildFrame::parse(ChildFrame::dropActionMode, arguments);
    // An action no drop child runs (an editor, a sharing service) goes to the pictures' child, which refuses it.
    const std::optional<ChildExecutable::Kind> child =
        ChildExecutable::forDrop(*action, command ? command->files : QStringList());
    if (!child)
        return Executable::dropAction;
    switch (*child) {
    case ChildExecutable::Kind::media:
        return Executable::dropMedia;
    case ChildExecutable::Kind::documents:
        return Executable::dropDocuments;
    case ChildExecutable::Kind::archive:
        return Executable::dropArchive;
    case ChildExecutable::Kind::pdf:
        return Executable::dropPdf;
    case ChildExecutable::Kind::pictureTools:
        return Executable::dropPictureTools;
    case ChildExecutable::Kind::pictures:
        break;
    }
    return Executable::dropAction;
}

QString fileName(Executable executable)
{
    switch (executable) {
    case Executable::ring:
        break;
    case Executable::dropAction:
        return ChildExecutable::fileName(ChildExecutable::Kind::pictures);
    case Executable::dropMedia:
        return ChildExecutable::fileName(ChildExecutable::Kind::media);
    case Executable::dropDocuments:
        return ChildExecutable::fileName(ChildExecutable::Kind::documents);
    case Executable::dropArchive:
        return ChildExecutable::fileName(ChildExecutable::Kind::archive);
    case Executable::dropPdf:
        return ChildExecutable::fileName(ChildExecutable::Kind::pdf);
    case Executable::dropPictureTools:
        return ChildExecutable::fileName(ChildExecutable::Kind::pictureTools);
    case Executable::editor:
        return EditorExecutable::fileName(EditorExecutable::Kind::films);
    case Executable::editorSpeed:
        return EditorExecutable::fileName(EditorExecutable::Kind::speed);
    case Executable::editorPictures:
        return EditorExecutable::fileName(EditorExecutable::Kind::pictures);
    case Executable::renderer:
        return QStringLiteral("ondrel-render");
    }
    return QStringLiteral("ondrel");
}

namespace {

// Decoding by the locale can lose bytes it cannot read, which is enough for telling the options
// apart; the files a drop child is chosen by come from arguments() instead.
QStringList argumentList(int argc, char **argv)
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    return args;
}

} // namespace

QStringList arguments(int argc, char **argv)
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args.append(platform::rawnames::text(QByteArray(argv[i])));
    return args;
}

Invocation classify(int argc, char **argv, const PictureTest &picture)
{
    return CommandLine::classify(argumentList(argc, argv), picture);
}

// For example, "ondrel-drop" started with an action whose child is the archive one: forMode()
// gives dropAction, forInvocation() refines it to dropArchive, which differs from `self`, so the
// process becomes "ondrel-drop-archive". There the two are equal and the start goes on.
std::optional<int> handOver(Executable self, int argc, char **argv, const PictureTest &picture)
{
    const Executable wanted = forInvocation(classify(argc, argv, picture), arguments(argc, argv));
    if (wanted == self)
        return std::nullopt;
    const QString program = platform::roleExecutable(fileName(wanted));
    // The ring's executable maps no back end, not even for a start that belongs to a child: it runs the child
    // beside itself. The children become one another.
    if (self == Executable::ring)
        return platform::runInPlace(program, argv);
    // When the replacement succeeds, nothing after this call runs in the old program; a value that
    // comes back is the exit status of a failure.
    return platform::replaceProcess(program, argv);
}

} // namespace ExecutableRole
