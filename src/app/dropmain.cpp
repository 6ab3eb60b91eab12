#include "app/executablerole.h"
#include "backends/media/ffmpegengine.h"
#include "dropchild/helper.h"
#include "platform/libreofficesuite.h"
#include "platform/logging.h"
#include "platform/processrole.h"
#include "platform/registry.h"

// "ondrel-drop": the drop-action child, started by the ring for one drop. A start meant for another
// executable becomes it.
int main(int argc, char **argv)
{
    platform::applyLoggingDefaults();
    if (const std::optional<int> failed = ExecutableRole::handOver(ExecutableRole::Executable::dropAction, argc, argv))
        return *failed;
    platform::setProcessRole(platform::ProcessRole::dropAction);
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    // The office suite converts documents, presentations and spreadsheets; FFmpeg films and sound.
    platform::install<platform::OfficeSuite>(std::make_unique<platform::LibreOfficeSuite>());
    platform::install<Media::Engine>(std::make_unique<FFmpegEngine>());
    return DropHelper::run(args);
}
