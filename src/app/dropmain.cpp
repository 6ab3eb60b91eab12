#include "app/childstart.h"
#include "convert/converterpack.h"
#include "dropchild/drawing.h"
#include "dropchild/dropchild.h"
#include "dropchild/workers.h"
#include "platform/registry.h"

// "ondrel-drop": the pictures' drop-action child, started by the ring for a picture's drop. It links the
// pictures' back ends and the converter pack's download (AVIF); a start meant for another executable becomes it.
int main(int argc, char **argv)
{
    return childStart(ExecutableRole::Executable::dropAction, platform::ProcessRole::dropAction, argc, argv,
                      [](const QStringList &arguments) {
                          platform::install<FormatPack::Engine>(std::make_unique<ConverterPack>());
                          DropWork::serve({&DropWorkers::pictures()});
                          return DropChild::run(arguments, DropChild::drawingApplication);
                      });
}
