#pragma once

#include "geo/rect.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QTabBar;
class QWidget;

// Where the controls of this process's own windows are, for the clicks of the demo and the report of the
// Settings check. Positions are in event coordinates (the origin at the top-left corner of the primary
// screen, y downwards), which is how Qt places widgets on the screen. Main thread only; nothing is
// cached, so every answer is the window as it is now.
namespace OwnWindows {

// The first visible window whose title ends with "Settings", in the order `windows` lists them.
QWidget *settingsWindow(const QList<QWidget *> &windows);

// Whether the widget counts: not hidden, no hidden parent up to its window, and wider than 0.
bool isEligible(const QWidget *widget);
// The window's eligible widgets for which `is` holds, depth-first, a widget before its children; the walk
// goes through every widget, eligible or not.
QList<QWidget *> views(QWidget *window, const std::function<bool(const QWidget *)> &is);
template <class T>
QList<QWidget *> views(QWidget *window)
{
    return views(window, [](const QWidget *w) { return qobject_cast<const T *>(w) != nullptr; });
}
// The first of `views` (no label), or the first whose accessible name (its label) begins with `label`,
// else the first whose accessible parent's name or description contains it.
QWidget *view(const QList<QWidget *> &views, const std::optional<QString> &label = std::nullopt);
// The widget's rectangle on the screen; the zero rectangle for a widget in no window.
geo::Rect frame(const QWidget *widget);

// A point in a strip of n slots side by side: slot j is widths[j] + g wide, g sharing out what the
// labels leave of the strip's width; the middle of slot `index`, at the strip's vertical middle.
geo::Point stripPoint(const geo::Rect &strip, const QList<double> &widths, int index);
// The window's first eligible tab bar (the tab strip of its tab view), or null.
QTabBar *tabStrip(QWidget *window);
// The middle of the tab titled exactly `title`; none without a tab strip or such a tab.
std::optional<geo::Point> tabPoint(QWidget *window, const QString &title);
// The centre of the first accessible element under the window's tab view (else the window) whose role is
// one of `roles` and one of whose texts begins with `title`; none when there is none.
std::optional<geo::Point> element(QWidget *window, const QStringList &roles, const QString &title);

} // namespace OwnWindows
