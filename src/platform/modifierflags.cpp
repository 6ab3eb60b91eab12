/*
 * Converts modifier flags to and from the stored mask through one table, which keeps both
 * directions in step: stored 0x300 becomes command and shift, and back.
 */
#include "platform/modifierflags.h"

#include <array>
#include <utility>

namespace platform {

namespace {
constexpr std::array<std::pair<Modifier, quint32>, 4> kStored{{
    {Modifier::command, storedmask::command},
    {Modifier::shift, storedmask::shift},
    {Modifier::option, storedmask::option},
    {Modifier::control, storedmask::control},
}};
} // namespace

ModifierFlags modifierFlags(quint32 mask)
{
    ModifierFlags flags;
    for (const auto &[modifier, bit] : kStored) {
        if (mask & bit)
            flags |= modifier;
    }
    return flags;
}

quint32 storedMask(ModifierFlags flags)
{
    quint32 mask = 0;
    for (const auto &[modifier, bit] : kStored) {
        if (flags.testFlag(modifier))
            mask |= bit;
    }
    return mask;
}

ModifierFlags relevantModifiers(quint32 eventFlags)
{
    // Modifier values are the event bits themselves, so masking is enough: 0x130000 becomes
    // 0x120000, command and shift.
    return ModifierFlags::fromInt(int(eventFlags & relevantModifierBits));
}

} // namespace platform
