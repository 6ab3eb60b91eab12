#include "app/childstart.h"
#include "convert/converterpack.h"
#include "dropchild/drawing.h"
#include "dropchild/dropchild.h"
#include "dropchild/workers.h"
#include "platform/registry.h"

// "ondrel-drop-picture-tools": AVIF through the converter pack (installed here, with its download), the
// PDFs of pictures that qpdf puts together, and the picture conversions that read or write HEIF (the light
// child holds no HEIF codec). A start meant for another executable becomes it.
int main(int argc, char **argv)
{
    return childStart(ExecutableRole::Executable::dropPictureTools, platform::ProcessRole::dropAction, argc, argv,
                      [](const QStringList &arguments) {
                          platform::install<FormatPack::Engine>(std::make_unique<ConverterPack>());
                          DropWork::serve({&DropWorkers::pictureTools(), &DropWorkers::pictures()});
                          return DropChild::run(arguments, DropChild::drawingApplication);
                      });
}
