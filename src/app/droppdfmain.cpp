#include "app/childstart.h"
#include "dropchild/dropchild.h"
#include "dropchild/workers.h"

// "ondrel-drop-pdf": the child of the PDF work of qpdf, without the picture codecs. A start meant for another
// executable becomes it (PDFs combined with a picture among them go to the pictures' child).
int main(int argc, char **argv)
{
    return childStart(ExecutableRole::Executable::dropPdf, platform::ProcessRole::dropAction, argc, argv,
                      [](const QStringList &arguments) {
                          DropWork::serve({&DropWorkers::pdfs()});
                          return DropChild::run(arguments);
                      });
}
