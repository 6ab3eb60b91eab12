#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

#include <functional>

// Reading the text in a picture, over tesseract with its English data.
namespace backends::textrecognition {

// The lines of text found in the picture, in reading order, joined by line feeds; empty when there is none
// or the recogniser cannot start (one line in the log). `progress` hears the recogniser's share done, 0 to 1.
QString text(const QImage &image, const std::function<void(double)> &progress = {});

// The rectangles of the words found in the picture, in pixels (origin top-left, y down), in reading order;
// empty when there is none or the recogniser cannot start (one line in the log).
QList<QRect> words(const QImage &image);

} // namespace backends::textrecognition
