#include "app/childstart.h"
#include "app/editmenu.h"
#include "backends/media/ffmpegfilms.h"
#include "backends/media/tempo.h"
#include "editors/editorchild.h"
#include "platform/registry.h"

#include <QtPlugin>

// The theme's and the style's PNG icons read without loading every image plugin (ring/builtinreaders.h).
Q_IMPORT_PLUGIN(BuiltInReaders)

// "ondrel-editor-speed": the editor child of the speed editor, the one film editor that runs a filter graph
// (the sound stretched with its pitch kept), so the only one that maps FFmpeg's filters. A start meant for
// another executable becomes it.
int main(int argc, char **argv)
{
    return childStart(ExecutableRole::Executable::editorSpeed, platform::ProcessRole::editor, argc, argv,
                      [](const QStringList &arguments) {
                          platform::install<Films::Engine>(std::make_unique<FFmpegFilms>(Tempo::make));
                          return EditorChild::run(arguments, EditorTable::speed(), [] { EditMenu::install(); });
                      });
}
