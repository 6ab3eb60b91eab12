#include "app/childstart.h"
#include "dropchild/drawing.h"
#include "dropchild/dropchild.h"
#include "dropchild/workers.h"
#include "platform/libreofficesuite.h"
#include "platform/registry.h"

// "ondrel-drop-documents": the drop-action child of documents, office files, subtitles and tables, and of the
// pictures and pages read (poppler, OpenCV, tesseract). A start meant for another executable becomes it.
int main(int argc, char **argv)
{
    return childStart(ExecutableRole::Executable::dropDocuments, platform::ProcessRole::dropAction, argc, argv,
                      [](const QStringList &arguments) {
                          // The office suite converts documents, presentations and spreadsheets.
                          platform::install<platform::OfficeSuite>(std::make_unique<platform::LibreOfficeSuite>());
                          DropWork::serve({&DropWorkers::documents(), &DropWorkers::reading()});
                          return DropChild::run(arguments, DropChild::drawingApplication);
                      });
}
