#pragma once

#include <QtGlobal>

class QTextCharFormat;
class QTextDocument;

// How the formats of a rich text are read: the size and weight that a run of characters shows with.
namespace TextFormats {

// The run's font size in points: its own size when it has one, else its pixel size (96 per inch) or the
// document's default size, scaled by its HTML size step (h1 … h6, <font size>).
qreal pointSize(const QTextCharFormat &format, const QTextDocument &document);
// Whether the run's font is bold (semibold or heavier).
bool isBold(const QTextCharFormat &format);
// Gives every run of the document its size in points, so that what reads the document later (layout,
// writers, Markdown) sees the same sizes.
void fixSizes(QTextDocument &document);

} // namespace TextFormats
