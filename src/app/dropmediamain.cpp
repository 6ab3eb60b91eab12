#include "app/childstart.h"
#include "backends/media/ffmpegengine.h"
#include "dropchild/dropchild.h"
#include "dropchild/workers.h"
#include "platform/registry.h"

// "ondrel-drop-media": the drop-action child of films and sound, over FFmpeg. A start meant for another
// executable becomes it.
int main(int argc, char **argv)
{
    return childStart(ExecutableRole::Executable::dropMedia, platform::ProcessRole::dropAction, argc, argv,
                      [](const QStringList &arguments) {
                          platform::install<Media::Engine>(std::make_unique<FFmpegEngine>());
                          DropWork::serve({&DropWorkers::media()});
                          return DropChild::run(arguments);
                      });
}
