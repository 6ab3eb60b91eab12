#include "app/childstart.h"
#include "dropchild/dropchild.h"

// "ondrel-drop": the light drop-action child, started by the ring for a zip or a picture's drop. It links the
// pictures' and the archives' back ends alone; a start meant for another executable becomes it.
int main(int argc, char **argv)
{
    return childStart(ExecutableRole::Executable::dropAction, platform::ProcessRole::dropAction, argc, argv, DropChild::run);
}
