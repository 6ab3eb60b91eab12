#include "ringview/canvas/textlayout.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <QTextLayout>

#include <cmath>

namespace TextLayout {

namespace {

// Fonts are sized in typographic points, which Qt turns into pixels at the screen's logical resolution;
// the ring's points are logical pixels, so a size is converted once here.
double pointsPerPixel()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return 72.0 / (dpi > 0 ? dpi : 96.0);
}

} // namespace

double lineHeight(const QFont &font)
{
    const QFontMetricsF fm(font);
    return std::ceil(fm.ascent() + fm.descent() + std::max<qreal>(0, fm.leading()));
}

double width(const QString &text, const QFont &font)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

QStringList lines(const QString &text, const QFont &font, double maxWidth, int maxLines)
{
    if (text.isEmpty() || maxLines < 1)
        return {};
    const QFontMetricsF fm(font);
    const double w = std::max(0.0, maxWidth);
    if (maxLines == 1) {
        QString flat = text;
        flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
        return {fm.elidedText(flat, Qt::ElideRight, w)};
    }

    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList out;
    int restStart = text.size();
    layout.beginLayout();
    for (int i = 0; i < maxLines; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(w);
        QString piece = text.mid(line.textStart(), line.textLength());
        while (piece.endsWith(QLatin1Char('\n')) || piece.endsWith(QLatin1Char(' ')))
            piece.chop(1);
        out << piece;
        restStart = line.textStart() + line.textLength();
    }
    layout.endLayout();
    // Words left over: the last visible line takes the rest of the text and is cut at its tail.
    if (restStart < text.size() && !out.isEmpty()) {
        QString last = out.takeLast() + QLatin1Char(' ') + text.mid(restStart).simplified();
        out << fm.elidedText(last, Qt::ElideRight, w);
    }
    return out;
}

QFont systemFont(double size, QFont::Weight weight)
{
    QFont font = QGuiApplication::font();
    font.setPointSizeF(size * pointsPerPixel());
    font.setWeight(weight);
    return font;
}

QFont resized(const QFont &font, double size)
{
    QFont f = font;
    f.setPointSizeF(size * pointsPerPixel());
    return f;
}

} // namespace TextLayout
