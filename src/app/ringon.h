#pragma once

#include <QImage>
#include <QStringList>

// The ring-on-picture renderer of the command line: the staged sample ring drawn at (x, y) (points from the
// bottom-left corner) onto a picture, as a 1200 × 630 point card in PNG, with "--dark", "--style" look and
// "--scale" s read from the arguments. Prints "wrote " and the path; false when it could not write.
namespace RingOn {

bool render(const QImage &picture, double x, double y, const QStringList &arguments, qsizetype optionIndex);

} // namespace RingOn
