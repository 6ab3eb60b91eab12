#pragma once

#include "drop/dropaction.h"

#include <QString>

#include <optional>

// The editor children: one executable per family of editors, so that an editor window maps the libraries of
// its own work and no other. The film editors run over FFmpeg and Qt alone; the speed editor also maps FFmpeg's
// filters, whose graph stretches the sound; the picture editors map what reads and sees pictures (libheif,
// exiv2, OpenCV, tesseract). The ring starts the action's own executable; an editor child given another
// family's action hands over to that one before any application object exists (app/executablerole.h).
namespace EditorExecutable {

enum class Kind {
    films,    // "ondrel-editor": trim, split, snapshots, crop, film compression and film redaction
    speed,    // "ondrel-editor-speed": the speed editor
    pictures, // "ondrel-editor-pictures": picture compression and redaction
};

// The executable that opens the action's editor: its row's editor (drop/actiontable.h); none for every other
// action.
std::optional<Kind> forAction(DropAction action);
// Its file name.
QString fileName(Kind kind);

} // namespace EditorExecutable
