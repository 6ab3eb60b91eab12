#pragma once

#include <QString>
#include <QStringList>

// A probe's report: the lines joined by line feeds, written as UTF-8 in one atomic step. A failed write is
// said on standard error; the caller then ends with status 1 instead of pretending it wrote.
namespace ProbeReport {

bool write(const QString &path, const QStringList &lines, bool finalLineFeed = false);

} // namespace ProbeReport
