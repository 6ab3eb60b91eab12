#pragma once

#include <QImage>
#include <QString>

// Reading the text in a picture, over tesseract with its English data.
namespace platform::textrecognition {

// The lines of text found in the picture, in reading order, joined by line feeds; empty when there is none
// or the recogniser cannot start (one line in the log).
QString text(const QImage &image);

} // namespace platform::textrecognition
