/*
 * Works out the font size and weight a run of text shows with, and can store that size in the
 * document itself. fixSizes() asks pointSize() about each fragment and writes the answer back in
 * place of the pixel size and size step. pointSize() then returns the stored value directly, so a
 * second pass changes no size.
 */
#include "convert/textformats.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <array>

namespace TextFormats {

namespace {

// The factors of the HTML size steps from -2 to 4, as Qt's HTML reader applies them.
constexpr std::array<qreal, 7> stepFactors{0.7, 0.8, 1.0, 1.2, 1.5, 2.0, 2.4};
constexpr qreal pointsPerPixel = 0.75;
constexpr qreal fallbackSize = 12;

} // namespace

qreal pointSize(const QTextCharFormat &format, const QTextDocument &document)
{
    // A point size of its own wins outright: pixel size and step are then ignored.
    if (format.hasProperty(QTextFormat::FontPointSize) && format.fontPointSize() > 0)
        return format.fontPointSize();
    // pointSizeF() is -1 for a font sized in pixels.
    qreal size = document.defaultFont().pointSizeF();
    if (size <= 0)
        size = document.defaultFont().pixelSize() > 0 ? document.defaultFont().pixelSize() * pointsPerPixel : fallbackSize;
    if (format.hasProperty(QTextFormat::FontPixelSize) && format.intProperty(QTextFormat::FontPixelSize) > 0)
        size = format.intProperty(QTextFormat::FontPixelSize) * pointsPerPixel;
    // The step scales a pixel size too: 16 px at step 1 gives 16 * 0.75 * 1.2 = 14.4 points.
    if (format.hasProperty(QTextFormat::FontSizeAdjustment)) {
        // Clamping keeps the index inside the seven factors: step 6 counts as 4 and takes entry 6.
        const int step = std::clamp(format.intProperty(QTextFormat::FontSizeAdjustment), -2, 4);
        size *= stepFactors[size_t(step + 2)];
    }
    return size;
}

bool isBold(const QTextCharFormat &format)
{
    return format.fontWeight() >= QFont::DemiBold;
}

void fixSizes(QTextDocument &document)
{
    struct Change {
        int position;
        int length;
        QTextCharFormat format;
    };
    // Collected first: changing a format while walking the fragments would move the walk.
    QList<Change> changes;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat format = fragment.charFormat();
            const qreal size = pointSize(format, document);
            format.clearProperty(QTextFormat::FontPixelSize);
            format.clearProperty(QTextFormat::FontSizeAdjustment);
            format.setFontPointSize(size);
            changes.append({fragment.position(), fragment.length(), format});
        }
    }
    QTextCursor cursor(&document);
    for (const Change &change : changes) {
        // setCharFormat() replaces the whole format, so each change carries the run's full one.
        // Formats move no characters, so the collected positions stay right.
        cursor.setPosition(change.position);
        cursor.setPosition(change.position + change.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(change.format);
    }
}

} // namespace TextFormats
