#pragma once

// The system glass material that the Liquid Glass look draws with. X11 offers no such material, so the look
// is never available here and the ring falls back to the Glass look.
namespace LiquidGlass {

inline bool isAvailable()
{
    return false;
}

} // namespace LiquidGlass
