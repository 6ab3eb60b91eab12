#include "app/windowscopy.h"

#include <QCoreApplication>
#include <QStringList>

namespace {
std::optional<bool> &runningOverride()
{
    static std::optional<bool> value;
    return value;
}
} // namespace

bool WindowsCopy::isRunning()
{
    if (runningOverride())
        return *runningOverride();
    return QCoreApplication::arguments().contains(QStringLiteral("--windows"));
}

void WindowsCopy::overrideRunning(std::optional<bool> running)
{
    runningOverride() = running;
}
