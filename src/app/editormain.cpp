#include "app/editmenu.h"
#include "app/executablerole.h"
#include "backends/media/ffmpegengine.h"
#include "backends/media/ffmpegfilms.h"
#include "editors/editorchild.h"
#include "platform/logging.h"
#include "platform/processrole.h"
#include "platform/registry.h"

// "ondrel-editor": the editor child, started by the ring for one editor window. A start meant for another
// executable becomes it.
int main(int argc, char **argv)
{
    platform::applyLoggingDefaults();
    if (const std::optional<int> failed = ExecutableRole::handOver(ExecutableRole::Executable::editor, argc, argv))
        return *failed;
    platform::setProcessRole(platform::ProcessRole::editor);
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    platform::install<Media::Engine>(std::make_unique<FFmpegEngine>());
    platform::install<Films::Engine>(std::make_unique<FFmpegFilms>());
    return EditorChild::run(args, [] { EditMenu::install(); });
}
