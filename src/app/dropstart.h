#pragma once

#include "app/executablerole.h"

#include <functional>

// The start shared by the drop-action children: a start meant for another executable (another family's
// action, or no drop at all) becomes it before Qt starts; otherwise `install` puts the child's back ends and
// families in place and the drop runs. Returns the exit status.
int dropStart(ExecutableRole::Executable self, int argc, char **argv, const std::function<void()> &install = {});
