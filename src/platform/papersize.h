#pragma once

#include <QPageSize>

namespace platform {

// The user's default paper: $PAPERSIZE, else the file named by $PAPERCONF, else /etc/papersize (the system's
// paper as the printing tools read it), else Letter where the locale measures in inches and A4 elsewhere.
QPageSize defaultPaper();

} // namespace platform
