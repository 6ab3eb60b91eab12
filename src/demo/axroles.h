#pragma once

#include <QString>
#include <QtGlobal>

#include <QAccessible>

// The one table of roles: the demo's lookups name roles the way its scripts were written ("AXButton",
// "AXRadioButton", "AXPopUpButton", …); the accessibility interfaces here number their own (AT-SPI's role
// numbers for other processes, QAccessible's roles in this one). A tab of a tab bar is a radio button, as
// the scripts expect; a drop-down list is a pop-up button. A role with no counterpart is "AXUnknown".
namespace AxRoles {

QString fromAtSpi(quint32 role);
QString fromQt(QAccessible::Role role);
// A role as a person calls what they see ("AXImage" → "icon", "AXPopUpButton" → "drop-down list"), for
// the notes; "element" for a role not in the table.
QString describe(const QString &role);
// The note a lookup leaves when it finds no element of `role` with `title` (may be empty):
// "Accessibility: no icon named “Wallpaper”".
QString notFound(const QString &role, const QString &title);

} // namespace AxRoles
