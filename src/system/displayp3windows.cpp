#include "system/displayp3windows.h"

#include <atomic>

namespace DisplayP3Windows {

namespace {
std::atomic<bool> started{false};
} // namespace

void start()
{
    started.exchange(true);
}

bool hasStarted()
{
    return started.load();
}

} // namespace DisplayP3Windows
