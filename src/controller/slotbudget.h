#pragma once

#include "ring/ringapp.h"

#include <QList>

// How many apps fit on the ring beside its tail (places and drop-action groups), and which go behind the
// overflow slot.
namespace SlotBudget {

// Room for apps: the capacity less the tail, never fewer than two slots.
int room(int capacity, qsizetype tailCount);

struct Filled {
    QList<RingApp> entries;   // the shown apps, the overflow slot when not all fit, then the tail
    QList<RingApp> overflow; // the first 20 apps that did not fit
};

// The slots for `apps` and `tail` within `capacity`. When not all apps fit, the last room is the overflow
// slot counting every app left out; the tail always comes whole, so many places can exceed the capacity.
Filled fill(const QList<RingApp> &apps, const QList<RingApp> &tail, int capacity);

} // namespace SlotBudget
