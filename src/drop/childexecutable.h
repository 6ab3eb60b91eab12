#pragma once

#include "drop/dropaction.h"

#include <QString>
#include <QStringList>

#include <optional>

// The drop-action children: one executable per family of back ends, so that a drop loads the libraries of its
// own work and no other (a zip maps libzip and Qt Core alone, a picture conversion never maps FFmpeg, qpdf's
// work never the picture codecs). The ring starts the action's own executable; a child given an action of
// another family hands over to that one before any application object exists (app/executablerole.h), so that
// every start reaches the right one.
namespace ChildExecutable {

enum class Kind {
    pictures,  // "ondrel-drop": picture conversions over the picture codecs, HEIF's left out
    pictureTools, // "ondrel-drop-picture-tools": AVIF through the converter pack, a PDF of pictures, PDFs
                  // combined with pictures among them, a PDF's pictures recompressed (the picture codecs, qpdf,
                  // Qt's image writers and the pack's download)
    media,     // "ondrel-drop-media": films and sound, over FFmpeg
    documents, // "ondrel-drop-documents": documents, office files, subtitles, tables, PDF pages drawn or read,
               // cut-outs and text recognition (poppler, the office suite, OpenCV, tesseract)
    archive,   // "ondrel-drop-archive": zipping, over libzip and Qt Core alone
    pdf,       // "ondrel-drop-pdf": the PDF work of qpdf on Qt Core (combined, split, without metadata)
};

// The executable that runs the action: its row's child (drop/actiontable.h); none for an editor or a sharing
// action, which no drop child runs.
std::optional<Kind> forAction(DropAction action);
// The executable that runs the action on these files: its row's, except that PDFs combined with a picture
// among them (any file that is no PDF) go to the picture tools' child, which draws the picture as a page; and
// so does a picture's conversion that reads or writes HEIF (HEIC, AVIF), whose codec the light child lacks.
std::optional<Kind> forDrop(DropAction action, const QStringList &files);
// Its file name.
QString fileName(Kind kind);

// Whether the file is a PDF by its content (the MIME database's magic), whatever its name.
bool isPdf(const QString &file);

// Whether the file is a HEIF picture (HEIC, AVIF) by its content: a file type box naming a HEIF brand.
bool isHeif(const QString &file);

} // namespace ChildExecutable
