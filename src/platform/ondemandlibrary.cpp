/*
 * Picks the library file, preferring the installed one over the build tree's, and resolves one
 * symbol in it.
 */
#include "platform/ondemandlibrary.h"

#include "platform/executables.h"
#include "platform/logging.h"

#include <QFileInfo>
#include <QLibrary>

namespace platform {

QFunctionPointer onDemandEntry(const QString &fileName, const QString &built, const char *symbol, const char *what)
{
    QString file = roleExecutable(fileName);
    if (!built.isEmpty() && !QFileInfo(file).isFile())
        file = built;
    QLibrary library(file);
    // resolve() loads the library first if needed; QLibrary's destructor doesn't unload it, so the
    // pointer outlives `library`.
    const QFunctionPointer entry = library.resolve(symbol);
    if (!entry)
        qCWarning(lcPlatform).noquote() << QStringLiteral("no %1: %2").arg(QLatin1String(what), library.errorString());
    return entry;
}

} // namespace platform
