#include "app/childstart.h"
#include "app/editmenu.h"
#include "editors/editorchild.h"

// "ondrel-editor-pictures": the editor child of the picture editors (compression and redaction), with what
// reads and sees pictures. A start meant for another executable becomes it.
int main(int argc, char **argv)
{
    return childStart(ExecutableRole::Executable::editorPictures, platform::ProcessRole::editor, argc, argv,
                      [](const QStringList &arguments) {
                          return EditorChild::run(arguments, EditorTable::pictures(), [] { EditMenu::install(); });
                      });
}
