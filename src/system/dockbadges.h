#pragma once

#include <QString>

// The Dock badges of running apps, as the ring mirrors them.
namespace DockBadges {

// The text to draw for an app's badge text: a whole number in its plain decimal form ("99+" above 99),
// short text as it is, anything of four characters or more as a dot; empty for empty or blank text.
QString display(const QString &badge);

} // namespace DockBadges
