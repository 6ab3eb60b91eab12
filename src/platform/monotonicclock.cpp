/*
 * Reads one shared timer in three units.
 */
#include "platform/monotonicclock.h"

#include <QElapsedTimer>

namespace platform::monotonic {

namespace {

const QElapsedTimer &started()
{
    // A local static is initialised once, even when threads race to the first reading, so all
    // readings share one start.
    static const QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer;
}

} // namespace

qint64 nanoseconds()
{
    return started().nsecsElapsed();
}

qint64 milliseconds()
{
    return started().elapsed();
}

double seconds()
{
    return double(nanoseconds()) / 1e9;
}

} // namespace platform::monotonic
