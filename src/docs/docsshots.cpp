/*
 * Makes the folder, then renders the ring pictures and the window captures; a failure in the first
 * set doesn't stop the second.
 */
#include "docs/docsshots.h"

#include "docs/ringpictures.h"

#include <QDir>

#include <cstdio>

namespace DocsShots {

bool run(const QString &dir, OwnWindows &windows, const Pause &wait)
{
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "could not make the folder %s\n", qPrintable(dir));
        return false;
    }
    bool ok = renderRings(dir);
    ok &= renderWindows(dir, windows, wait);
    return ok;
}

} // namespace DocsShots
