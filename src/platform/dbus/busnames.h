#pragma once

#include <QString>

#include <optional>

// Names on the session bus.
namespace platform::busnames {

// Whether a well-known name ("app.ondrel.Ondrel") has an owner now; none when there is no session bus,
// the name is not a valid bus name, or the bus does not answer.
std::optional<bool> hasOwner(const QString &name);

} // namespace platform::busnames
