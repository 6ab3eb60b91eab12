#pragma once

#include <QString>

#include <optional>

namespace platform {

// Why this process cannot show anything on the X display it would use, in one line for the terminal; none
// when the display answers, or when Qt is told to draw elsewhere (QT_QPA_PLATFORM other than xcb, as the
// off-screen tests and renderers do). Asked before the application object exists: without a display, Qt
// would abort the process.
std::optional<QString> displayProblem();

} // namespace platform
