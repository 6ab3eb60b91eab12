#pragma once

#include <QtGlobal>

// The process's monotonic clock, counted from its first reading: what an object that takes a clock as a
// collaborator runs on when it is given none.
namespace platform::monotonic {

qint64 nanoseconds();
qint64 milliseconds();
double seconds();

} // namespace platform::monotonic
