#include "app/childstart.h"
#include "backends/media/ffmpegengine.h"
#include "convert/converterpack.h"
#include "dropchild/dropchild.h"
#include "dropchild/workers.h"
#include "platform/registry.h"

// "ondrel-drop-media": the drop-action child of films and sound, over FFmpeg and the converter pack (with its
// download). It draws nothing. A start meant for another executable becomes it.
int main(int argc, char **argv)
{
    return childStart(ExecutableRole::Executable::dropMedia, platform::ProcessRole::dropAction, argc, argv,
                      [](const QStringList &arguments) {
                          platform::install<Media::Engine>(std::make_unique<FFmpegEngine>());
                          platform::install<FormatPack::Engine>(std::make_unique<ConverterPack>());
                          DropWork::serve({&DropWorkers::media()});
                          return DropChild::run(arguments);
                      });
}
