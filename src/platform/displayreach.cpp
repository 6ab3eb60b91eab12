/*
 * Tries a real connection to the X server named by DISPLAY and closes it again, turning failure
 * into a line of text.
 */
#include "platform/displayreach.h"

#include <xcb/xcb.h>

namespace platform {

std::optional<QString> displayProblem()
{
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith(QLatin1String("xcb")))
        return std::nullopt;
    const QByteArray name = qgetenv("DISPLAY");
    if (name.isEmpty())
        return QStringLiteral("Ondrel needs an X display, and DISPLAY is not set.");
    xcb_connection_t *connection = xcb_connect(name.constData(), nullptr);
    // xcb_connect returns an object even on failure, so the error is read before xcb_disconnect
    // frees it.
    const int error = xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    if (error != 0)
        return QStringLiteral("Ondrel cannot open the X display %1.").arg(QString::fromLocal8Bit(name));
    return std::nullopt;
}

} // namespace platform
