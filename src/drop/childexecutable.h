#pragma once

#include "drop/dropaction.h"

#include <QString>

#include <optional>

// The drop-action children: one executable per family of back ends, so that a drop loads the libraries of its
// own work and no other (a zip or a picture conversion never maps FFmpeg, OpenCV, tesseract or poppler). The
// ring starts the action's own executable; a child given an action of another family hands over to that one
// before any application object exists (app/executablerole.h), so that every start reaches the right one.
namespace ChildExecutable {

enum class Kind {
    pictures,  // "ondrel-drop": zipping, picture conversions and the PDF work of qpdf
    media,     // "ondrel-drop-media": films and sound, over FFmpeg
    documents, // "ondrel-drop-documents": documents, office files, subtitles, tables, PDF pages drawn or read,
               // cut-outs and text recognition (poppler, the office suite, OpenCV, tesseract)
};

// The executable that runs the action: its row's child (drop/actiontable.h); none for an editor or a sharing
// action, which no drop child runs.
std::optional<Kind> forAction(DropAction action);
// Its file name.
QString fileName(Kind kind);

} // namespace ChildExecutable
