#include "app/bridge.h"

#include "platform/preferences.h"

namespace Bridge {

void syncPreferences()
{
    platform::Preferences::standard().sync();
}

} // namespace Bridge
