/*
 * Hands back the list a test sets; unset stands for unreadable favourites.
 */
#pragma once

#include "platform/dockfavorites.h"

namespace platform {

class FakeDockFavorites final : public DockFavorites {
public:
    std::optional<QStringList> list;
    std::optional<QStringList> favorites() override { return list; }
};

} // namespace platform
