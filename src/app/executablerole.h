#pragma once

#include "app/invocation.h"

#include <functional>
#include <optional>

// Which executable runs each mode of the command line. Every executable reads the arguments the same way
// before Qt starts, and a start that belongs to another one goes to that one (the same arguments: a child's
// executable becomes the other, the ring's runs it as a child and passes on its status), so that "ondrel --drop-action …", "--window …" and the renderers' modes keep working from the
// command line, and a child started directly by its own name also can.
namespace ExecutableRole {

enum class Executable {
    ring,       // "ondrel": the ring process, the windows copy, the probes and the ring's pictures
    dropAction, // "ondrel-drop": one drop action on pictures
    dropPictureTools, // "ondrel-drop-picture-tools": AVIF and PDFs of pictures
    dropMedia,  // "ondrel-drop-media": one drop action on films or sound
    dropDocuments, // "ondrel-drop-documents": one drop action on documents, or reading pictures and pages
    dropArchive, // "ondrel-drop-archive": zipping
    dropPdf,    // "ondrel-drop-pdf": the PDF work of qpdf
    editor,     // "ondrel-editor": one film editor's window
    editorSpeed,    // "ondrel-editor-speed": the speed editor's window
    editorPictures, // "ondrel-editor-pictures": one picture editor's window
    renderer,   // "ondrel-render": the documentation pictures, the launch film and the demo films
};

// Whether a file loads as a picture (CommandLine::classify); empty: assume so.
using PictureTest = std::function<bool(const QString &path)>;

Executable forMode(Mode mode);
// The executable of one start: its mode's, and for a drop action the one of the action and its files
// (ChildExecutable::forDrop); an action no child knows goes to "ondrel-drop", which refuses it. An editor's
// start goes to its editor's child (drop/editorexecutable.h); one that names no editor, to "ondrel-editor".
Executable forInvocation(const Invocation &invocation, const QStringList &arguments);
// The executable's file name.
QString fileName(Executable executable);

// The process arguments, each argument's bytes kept in its text (platform/rawnames.h).
QStringList arguments(int argc, char **argv);
// The start's mode, read before any application object. Only the ring's and the renderers' executables,
// which read pictures, tell a picture by its content (`picture`); the children leave that start to them.
Invocation classify(int argc, char **argv, const PictureTest &picture = {});
// When the arguments belong to another executable than `self`, hands over to it; returns the exit status to
// end with (the child's, for the ring; a failure's otherwise). None when they are this executable's.
std::optional<int> handOver(Executable self, int argc, char **argv, const PictureTest &picture = {});

} // namespace ExecutableRole
