#pragma once

#include "dropchild/dropwork.h"

// The routes of each family of actions, as DropWork::route() puts them together; none for an action of
// another family. Each sets the budget of its work on one file. Each drop-action child links the families it
// runs and no other (drop/childexecutable.h says which runs what).
namespace DropWorkers {

// Pictures converted and cleaned, and the PDF work of qpdf: every child runs these (pictureworkers.cpp).
std::optional<DropWork::Route> pictures(DropAction action, const std::optional<QString> &into);
// Video and audio actions, over Media and the converter pack: the media child (mediaworkers.cpp).
std::optional<DropWork::Route> media(DropAction action, const std::optional<QString> &into);
// Document, subtitle, presentation and spreadsheet actions, over Documents and Office: the documents child
// (documentworkers.cpp).
std::optional<DropWork::Route> documents(DropAction action, const std::optional<QString> &into);
// Cutting out a subject, PDF pages as pictures and copying text: the documents child (readingworkers.cpp).
std::optional<DropWork::Route> reading(DropAction action, const std::optional<QString> &into);

// Zipping every dropped file into one archive: the single file's whole name + ".zip", else "Archive.zip", in
// `into` or the first file's folder.
std::optional<QString> zip(const QStringList &files, const std::optional<QString> &into);

} // namespace DropWorkers
