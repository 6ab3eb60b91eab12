/*
 * Divides the ring's slots between the apps and the tail, keeping back one for the overflow when
 * needed.
 */
#include "controller/slotbudget.h"

#include "ring/appsource.h"

#include <algorithm>

namespace SlotBudget {

int room(int capacity, qsizetype tailCount)
{
    return int(std::max<qsizetype>(capacity - tailCount, 2));
}

Filled fill(const QList<RingApp> &apps, const QList<RingApp> &tail, int capacity)
{
    Filled filled;
    const int fits = room(capacity, tail.size());
    if (fits >= apps.size()) {
        filled.entries = apps + tail;
        return filled;
    }
    // Capacity 8, a tail of 2 and 10 apps: 6 fit, 5 are shown, 5 are counted.
    const int shown = fits - 1;
    filled.entries = apps.mid(0, shown);
    filled.overflow = apps.mid(shown, AppSource::maxOverflow);
    filled.entries.append(RingApp::more(int(apps.size()) - shown));
    filled.entries.append(tail);
    return filled;
}

} // namespace SlotBudget
