#include "app/windowscopy.h"

#include "platform/processrole.h"

bool WindowsCopy::isRunning()
{
    return platform::processRole() == platform::ProcessRole::windows;
}
