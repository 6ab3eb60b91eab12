/*
 * Asks the X server for the milliseconds since the last user input, giving no value when a step
 * fails.
 */
#include "platform/x11/x11idletime.h"

#include "platform/x11/x11connection.h"

#include <xcb/screensaver.h>

namespace platform::x11 {

std::optional<double> X11IdleTime::secondsSinceInput()
{
    Connection *c = Connection::get();
    if (!c)
        return std::nullopt;
    xcb_connection_t *x = c->xcb();
    // xcb caches and owns this answer, so it must not be freed.
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(x, &xcb_screensaver_id);
    if (!extension || !extension->present)
        return std::nullopt;
    Reply<xcb_screensaver_query_info_reply_t> info(
        xcb_screensaver_query_info_reply(x, xcb_screensaver_query_info(x, c->root()), nullptr));
    if (!info)
        return std::nullopt;
    // Dividing by a double keeps the fraction: 1500 ms gives 1.5.
    return info->ms_since_user_input / 1000.0;
}

} // namespace platform::x11
