/*
 * Tells what a chip is by reading its variant `kind`: `of` uses the index of the active
 * alternative, the queries use std::get_if, so a chip of another kind yields an empty result or
 * false.
 */
#include "ringview/chips/chipkinds.h"

#include "ringview/chips/windowchip.h"

namespace ChipKinds {

Case of(const WindowChip &chip)
{
    // The kinds are the variant's alternatives in the same order.
    return Case(chip.kind.index());
}

WindowChip more(int n)
{
    return WindowChip(WindowChip::More{n});
}

std::optional<int> moreCount(const WindowChip &chip)
{
    if (const auto *m = std::get_if<WindowChip::More>(&chip.kind))
        return m->count;
    return std::nullopt;
}

std::optional<quint32> windowNumber(const WindowChip &chip)
{
    if (const auto *w = std::get_if<WindowInfo>(&chip.kind))
        return w->id;
    return std::nullopt;
}

// The pointer leads into the chip itself, so it must not outlive the chip or a change of its kind.
const Desktops::Tile *tile(const WindowChip &chip)
{
    return std::get_if<Desktops::Tile>(&chip.kind);
}

bool isRunningApp(const WindowChip &chip)
{
    const auto *app = std::get_if<RingApp>(&chip.kind);
    return app && app->isRunning();
}

QIcon icon(const WindowChip &chip, bool dark)
{
    return chip.icon(dark);
}

} // namespace ChipKinds
