#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>

class OwnWindows;
class QWidget;

// Pictures of the program's own Settings window and welcome guide for the documentation.
namespace DocsShots {

// How the window captures wait for the windows to lay out and draw: the event loop runs meanwhile.
using Pause = std::function<void(double seconds)>;
void pause(double seconds);
// The Settings pages and welcome steps in both appearances as PNG files into the existing `dir`.
// False when one could not be captured or written.
bool renderWindows(const QString &dir, OwnWindows &windows, const Pause &wait = pause);
// A picture of one of our windows at two pixels per point; null when it has no size.
QImage capture(QWidget *window);

} // namespace DocsShots

// The pictures of the program's own windows, in the order they are taken within one appearance: each
// Settings page (by its raw value) in tab order, then each welcome step, numbered from 1. No extension.
namespace DocsShots::WindowCaptures {

QStringList names(bool dark, const QStringList &pages, int steps);

} // namespace DocsShots::WindowCaptures
