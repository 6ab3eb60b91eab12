#pragma once

#include "app/invocation.h"

#include <QStringList>

// The modes of the ring's executable that do one job and end: the probes, the ring snapshot, the Settings
// check of a demo take and the memory probe (the renderers and the children are other executables, handed
// over before Qt starts). Each returns the process's exit status.
namespace ToolModes {

int run(const Invocation &invocation, const QStringList &arguments);

} // namespace ToolModes
