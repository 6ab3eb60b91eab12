/*
 * Runs a drop child's start in a fixed order: the hand-over comes before the role and `install`,
 * so a start that belongs elsewhere never puts these back ends in place.
 */
#include "app/dropstart.h"

#include "dropchild/helper.h"
#include "platform/logging.h"
#include "platform/processrole.h"

int dropStart(ExecutableRole::Executable self, int argc, char **argv, const std::function<void()> &install)
{
    platform::applyLoggingDefaults();
    if (const std::optional<int> failed = ExecutableRole::handOver(self, argc, argv))
        return *failed;
    platform::setProcessRole(platform::ProcessRole::dropAction);
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    if (install)
        install();
    return DropHelper::run(args);
}
