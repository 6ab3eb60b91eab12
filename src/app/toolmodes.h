#pragma once

#include "app/invocation.h"

#include <QStringList>

// The modes of the command line that do one job and end: the renderers, the probes and the children whose
// subsystems this build lacks. Each returns the process's exit status.
namespace ToolModes {

int run(const Invocation &invocation, const QStringList &arguments);

} // namespace ToolModes
