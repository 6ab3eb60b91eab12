#include "app/childstart.h"
#include "app/editmenu.h"
#include "backends/media/ffmpegengine.h"
#include "backends/media/ffmpegfilms.h"
#include "editors/editorchild.h"
#include "platform/registry.h"

#include <QtPlugin>

// The theme's and the style's PNG icons read without loading every image plugin (ring/builtinreaders.h).
Q_IMPORT_PLUGIN(BuiltInReaders)

// "ondrel-editor": the editor child of the film editors, started by the ring for one editor window. It maps
// FFmpeg (no filters) and Qt. A start meant for another executable becomes it.
int main(int argc, char **argv)
{
    return childStart(ExecutableRole::Executable::editor, platform::ProcessRole::editor, argc, argv,
                      [](const QStringList &arguments) {
                          platform::install<Media::Engine>(std::make_unique<FFmpegEngine>());
                          platform::install<Films::Engine>(std::make_unique<FFmpegFilms>());
                          return EditorChild::run(arguments, EditorTable::films(), [] { EditMenu::install(); });
                      });
}
