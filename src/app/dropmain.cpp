#include "app/childstart.h"
#include "dropchild/dropchild.h"
#include "dropchild/workers.h"

// "ondrel-drop": the pictures' drop-action child, started by the ring for a picture's conversion. It links the
// picture codecs without HEIF's and draws nothing; a start meant for another executable becomes it.
int main(int argc, char **argv)
{
    return childStart(ExecutableRole::Executable::dropAction, platform::ProcessRole::dropAction, argc, argv,
                      [](const QStringList &arguments) {
                          DropWork::serve({&DropWorkers::pictures()});
                          return DropChild::run(arguments);
                      });
}
