#include "app/executablerole.h"

#include "platform/executables.h"

#include <QImageReader>

namespace ExecutableRole {

Executable forMode(Mode mode)
{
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

QString fileName(Executable executable)
{
    switch (executable) {
    case Executable::ring:
        break;
    case Executable::dropAction:
        return QStringLiteral("ondrel-drop");
    case Executable::editor:
        return QStringLiteral("ondrel-editor");
    case Executable::renderer:
        return QStringLiteral("ondrel-render");
    }
    return QStringLiteral("ondrel");
}

Invocation classify(int argc, char **argv)
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    return CommandLine::classify(args, [](const QString &path) { return QImageReader(path).canRead(); });
}

std::optional<int> handOver(Executable self, int argc, char **argv)
{
    const Executable wanted = forMode(classify(argc, argv).mode);
    if (wanted == self)
        return std::nullopt;
    return platform::replaceProcess(platform::roleExecutable(fileName(wanted)), argv);
}

} // namespace ExecutableRole
