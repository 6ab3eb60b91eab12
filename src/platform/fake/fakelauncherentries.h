/*
 * Hands back the badges a test has put in, none at first.
 */
#pragma once

#include "platform/launcherentries.h"

namespace platform {

class FakeLauncherEntries final : public LauncherEntries {
public:
    QHash<QString, Badge> entries;
    QHash<QString, Badge> badges() const override { return entries; }
};

} // namespace platform
