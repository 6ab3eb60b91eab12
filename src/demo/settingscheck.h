#pragma once

#include "geo/rect.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// `--demo-check <path>`: where the Settings window's controls are, as the demo's lookups find them. The
// window is opened in this process on the Look, Windows and Apps pages in turn; the report lists one
// finding a line, and a picture of the tab strip with the computed tab points marked is written beside it
// (the report's path followed by ".png"). Nothing is clicked or typed.
namespace SettingsCheck {

// A number as the report writes it: the shortest text that reads back to the same value, ".0" on whole
// numbers. A point "(x, y)", a rectangle "(x, y, width, height)".
QString number(double value);
QString pointText(const geo::Point &p);
QString rectText(const geo::Rect &r);

// The lines of one page of the window as it is now ("look", "windows" or "apps"); `note` receives the
// probes that found nothing.
QStringList pageLines(QWidget *window, const QString &page, const std::function<void(const QString &)> &note);

// The whole check; `show` brings the Settings window of this process up on a page ("look", "windows",
// "apps"). Returns the process's exit status once the report is written.
int run(const QString &reportPath, const std::function<void(const QString &page)> &show);

} // namespace SettingsCheck
