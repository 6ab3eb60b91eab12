#pragma once

#include "app/executablerole.h"
#include "platform/processrole.h"

#include <QStringList>

#include <functional>

// The start every child executable shares (the drop-action children and the editor child): logging set up,
// and a start meant for another executable (another family's action, or no child's work at all) becoming it
// before Qt starts; otherwise the process takes its role and `run` gets the command line (the program's own
// path first), puts the child's back ends in place and does the child's work (its frame: drop/childframe.h).
// Returns the exit status.
int childStart(ExecutableRole::Executable self, platform::ProcessRole role, int argc, char **argv,
               const std::function<int(const QStringList &arguments)> &run);
