/*
 * Holds the process's role in one atomic, so threads may read it without a lock.
 */
#include "platform/processrole.h"

#include <atomic>

namespace platform {

namespace {
std::atomic<ProcessRole> role{ProcessRole::ring};
} // namespace

ProcessRole processRole()
{
    return role.load();
}

void setProcessRole(ProcessRole value)
{
    role.store(value);
}

} // namespace platform
