/*
 * Asks the server for the pointer state on each call and turns the modifier bits of the reply into
 * flags; no connection or no reply gives nullopt, as distinct from empty flags, which mean no
 * modifier is held.
 */
#include "platform/x11/x11keyboardstate.h"

#include "platform/x11/x11connection.h"

namespace platform::x11 {

std::optional<ModifierFlags> X11KeyboardState::heldModifiers()
{
    Connection *c = Connection::get();
    if (!c)
        return std::nullopt;
    Reply<xcb_query_pointer_reply_t> pointer(
        xcb_query_pointer_reply(c->xcb(), xcb_query_pointer(c->xcb(), c->root()), nullptr));
    if (!pointer)
        return std::nullopt;
    // Buttons share this mask, so single bits are tested: 0x41 is Shift (0x01) with Mod4 (0x40)
    // and gives shift and command.
    const quint16 mask = pointer->mask;
    ModifierFlags flags;
    if (mask & XCB_MOD_MASK_SHIFT)
        flags |= Modifier::shift;
    if (mask & XCB_MOD_MASK_CONTROL)
        flags |= Modifier::control;
    if (mask & XCB_MOD_MASK_1)
        flags |= Modifier::option;
    if (mask & XCB_MOD_MASK_4)
        flags |= Modifier::command;
    return flags;
}

} // namespace platform::x11
