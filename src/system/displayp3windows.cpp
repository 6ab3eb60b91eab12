/*
 * Gives start() an empty body, so calling it changes nothing.
 */
#include "system/displayp3windows.h"

namespace DisplayP3Windows {

void start()
{
}

} // namespace DisplayP3Windows
