#include "app/dropstart.h"
#include "backends/media/ffmpegengine.h"
#include "dropchild/workers.h"
#include "platform/registry.h"

// "ondrel-drop-media": the drop-action child of films and sound, over FFmpeg. A start meant for another
// executable becomes it.
int main(int argc, char **argv)
{
    return dropStart(ExecutableRole::Executable::dropMedia, argc, argv, [] {
        platform::install<Media::Engine>(std::make_unique<FFmpegEngine>());
        DropWork::serve({&DropWorkers::media()});
    });
}
