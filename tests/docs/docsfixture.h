#pragma once

#include "docs/stageddesktop.h"
#include "ring/settings.h"
#include "temphome.h"

#include <QColor>
#include <QImage>

#include <cmath>

// A fresh home with the defaults registered and the staged desktop installed: what every renderer runs on.
struct DocsFixture {
    TempHome home;
    StagedDesktop desktop;

    DocsFixture() { Settings::registerDefaults(); }
};

// Colours compared channel by channel within `tolerance` (of 255).
inline bool near(const QColor &a, const QColor &b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

// The colour at a point given in points from the bottom-left corner of a picture of `scale` pixels a point.
inline QColor at(const QImage &image, double x, double y, double scale = 1)
{
    return image.pixelColor(int(x * scale), int(image.height() - 1 - y * scale));
}

// The mean grey of a picture's pixels in a rectangle of pixels.
inline double meanGrey(const QImage &image, const QRect &r)
{
    double sum = 0;
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x, ++n)
            sum += qGray(image.pixel(x, y));
    return n ? sum / n : 0;
}
