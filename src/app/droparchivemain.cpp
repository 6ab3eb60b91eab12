#include "app/childstart.h"
#include "dropchild/dropchild.h"
#include "dropchild/workers.h"

// "ondrel-drop-archive": the zipping child, over libzip and Qt Core alone. A start meant for another
// executable becomes it.
int main(int argc, char **argv)
{
    return childStart(ExecutableRole::Executable::dropArchive, platform::ProcessRole::dropAction, argc, argv,
                      [](const QStringList &arguments) {
                          DropWork::serve({&DropWorkers::archive()});
                          return DropChild::run(arguments);
                      });
}
