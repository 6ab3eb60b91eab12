#pragma once

#include "docs/stagedcast.h"

#include <QImage>
#include <QString>

// The drawn pictures of the staged cast's mock windows.
namespace DocsShots {

// A drawn mock window of 1280 × 800 pixels. Code and terminal windows are dark in both appearances.
QImage sketch(const QString &title, const Sketch &sketch, bool dark);
// The address bar text of a browser window's sketch.
QString address(const QString &title);
// The heading of a browser sketch: the title up to its first em dash or hyphen.
QString webHeading(const QString &title);

} // namespace DocsShots
