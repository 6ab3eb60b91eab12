#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// How the ring measures and breaks its texts. A line is as tall as the font's full line box; a text of one
// line is cut at its tail with an ellipsis, a longer text wraps at word boundaries and its last visible line
// is cut the same way when words are left over.
namespace TextLayout {

// ceil(ascent + descent + leading): the height of one line box.
double lineHeight(const QFont &font);
// The advance width of `text` set on one line.
double width(const QString &text, const QFont &font);
// `text` broken into at most `maxLines` lines no wider than `maxWidth`. Empty text gives no lines.
QStringList lines(const QString &text, const QFont &font, double maxWidth, int maxLines);

// The system font at `size` points (points are the ring's units, one logical pixel each).
QFont systemFont(double size, QFont::Weight weight);
// `font`'s face at another size.
QFont resized(const QFont &font, double size);

} // namespace TextLayout
