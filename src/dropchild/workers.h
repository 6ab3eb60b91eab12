#pragma once

#include "dropchild/dropwork.h"

// The families of workers, each registered beside its workers by the actions' ids. Each drop-action child links
// the families of its own back ends and serves them (DropWork::serve); the ring's row of an action names the
// child (drop/actiontable.h), and a test holds the two together.
namespace DropWorkers {

// What every worker file speaks of.
using DropWork::Mode;
using DropWork::Route;
using Progress = std::function<void(double)>;
// Where an action's outputs go: the results folder, else beside each file.
using Into = const std::optional<QString> &;

// Pictures converted and cleaned: the pictures' child (pictureworkers.cpp).
const DropWork::Family &pictures();
// AVIF through the converter pack, a PDF of pictures, PDFs combined with pictures among them: the picture
// tools' child (picturetoolworkers.cpp).
const DropWork::Family &pictureTools();
// PDFs combined, split, made smaller and stripped of their metadata over qpdf: the PDF child (pdfworkers.cpp).
const DropWork::Family &pdfs();
// Zipping: the archive child (archiveworkers.cpp).
const DropWork::Family &archive();
// Video and audio actions, over Media and the converter pack: the media child (mediaworkers.cpp).
const DropWork::Family &media();
// Document, subtitle, presentation and spreadsheet actions, over Documents and Office: the documents child
// (documentworkers.cpp).
const DropWork::Family &documents();
// Cutting out a subject, PDF pages as pictures and copying text: the documents child (readingworkers.cpp).
const DropWork::Family &reading();

} // namespace DropWorkers
