#pragma once

#include <QFunctionPointer>
#include <QString>

namespace platform {

// The entry `symbol` of one of this program's own libraries loaded on demand (libondrel_http.so,
// libondrel_sound.so), loaded and kept: the file `fileName` beside the program or in the install's libexec
// folder, as the executables are, else `built` (where the build tree made it; empty for none). Null, with a
// warning line ("no <what>: <why>"), when it cannot be loaded or has no such entry.
QFunctionPointer onDemandEntry(const QString &fileName, const QString &built, const char *symbol, const char *what);

} // namespace platform
