#include "platform/x11/x11keyboardstate.h"

#include "platform/x11/x11connection.h"

namespace platform::x11 {

std::optional<quint64> X11KeyboardState::heldModifiers()
{
    Connection *c = Connection::get();
    if (!c)
        return std::nullopt;
    Reply<xcb_query_pointer_reply_t> pointer(
        xcb_query_pointer_reply(c->xcb(), xcb_query_pointer(c->xcb(), c->root()), nullptr));
    if (!pointer)
        return std::nullopt;
    const quint16 mask = pointer->mask;
    quint64 flags = 0;
    if (mask & XCB_MOD_MASK_SHIFT)
        flags |= modifierFlags::shift;
    if (mask & XCB_MOD_MASK_CONTROL)
        flags |= modifierFlags::control;
    if (mask & XCB_MOD_MASK_1)
        flags |= modifierFlags::option;
    if (mask & XCB_MOD_MASK_4)
        flags |= modifierFlags::command;
    return flags;
}

} // namespace platform::x11
