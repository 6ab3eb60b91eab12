#pragma once

#include "ring/menumodel.h"

#include <QString>

#include <chrono>
#include <functional>

// The "--try-menu app item" start option: a little after start-up the ring opens by itself, right-clicks the
// icon named `app` and, 0.4 s into the menu, chooses the first item titled `item` (or only closes the menu
// when there is none), as a person would.
class RingController;

namespace TryMenu {

using After = std::function<void(std::chrono::milliseconds delay, std::function<void()> action)>;
// Closes the pop-up menu that is up, if any.
using Dismiss = std::function<void()>;

void start(RingController &ring, const QString &app, const QString &item, const After &after, const Dismiss &dismiss);

// The first top-level item of `menu` titled exactly `title`, with an action; none otherwise.
const MenuItem *itemTitled(const MenuModel &menu, const QString &title);

} // namespace TryMenu
