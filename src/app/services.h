#pragma once

#include <QString>

// Installs the real operating-system services of this process (the X11 window service, desktops and client
// windows, and the workspace over them) on Qt's X11 connection. Call once, after the application object.
// The programs the workspace and open-with start write to `programOutput` when it is given (appended),
// else to this process's standard output and error.
void installPlatformServices(const QString &programOutput = {});
// Installs the session-bus service alone (the ring process needs it before anything else, to find out
// whether it is the first). Installing it twice keeps the first.
void installProcessBus();
// Installs the services that the conversions need and that run without a display (the office suite). The drop
// action's child calls it alone; installPlatformServices() calls it too. Installing it twice keeps the first.
void installConversionServices();
