/*
 * Runs a child process's start in a fixed order, ending early with the hand-over's status whenever
 * that step returns one.
 */
#include "app/childstart.h"

#include "platform/logging.h"

int childStart(ExecutableRole::Executable self, platform::ProcessRole role, int argc, char **argv,
               const std::function<int(const QStringList &arguments)> &run)
{
    platform::applyLoggingDefaults();
    if (const std::optional<int> failed = ExecutableRole::handOver(self, argc, argv))
        return *failed;
    platform::setProcessRole(role);
    return run(ExecutableRole::arguments(argc, argv));
}
