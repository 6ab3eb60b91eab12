#pragma once

// Installs the real operating-system services of this process (the X11 window service, desktops and client
// windows, and the workspace over them) on Qt's X11 connection. Call once, after the application object.
void installPlatformServices();
