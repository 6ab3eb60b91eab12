#include "app/childstart.h"

#include "platform/logging.h"
#include "platform/rawnames.h"

int childStart(ExecutableRole::Executable self, platform::ProcessRole role, int argc, char **argv,
               const std::function<int(const QStringList &arguments)> &run)
{
    platform::applyLoggingDefaults();
    if (const std::optional<int> failed = ExecutableRole::handOver(self, argc, argv))
        return *failed;
    platform::setProcessRole(role);
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(platform::rawnames::text(QByteArray(argv[i])));
    return run(arguments);
}
