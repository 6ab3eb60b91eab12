#pragma once

#include "ring/settingsenums.h"

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPalette>
#include <QString>

// The product's constants.
namespace Brand {

// The product name wherever one is shown or formed at run time.
QString name();

// The look of a fresh install: Liquid Glass where the system can draw it, Glass elsewhere.
RingStyle defaultStyle();

// The factory shortcut: virtual key code 49 (Space) with control (4096) and option (2048). Option-Space alone
// opens the window menu of openbox, GNOME, KDE and Xfce; none of them binds Control-Option-Space.
struct HotKey {
    int keyCode;
    int modifiers;
};
inline constexpr HotKey hotKey{49, 4096 | 2048};
QString hotKeyLabel();

// Whether `palette` is the dark appearance: its window colour is less than half light.
bool isDark(const QPalette &palette);
// The same of the application's palette.
bool isDark();

// The accent colour, lighter in the dark appearance.
QColor accent(bool dark);

// The status item's picture: 18 × 18 points, black on transparent, drawn afresh at 1×, 2× and 3× and marked
// as a mask so a tray that tints pictures can tint it.
QIcon menuBarImage();
// The same picture drawn at one device pixel ratio (18 × ratio pixels square).
QImage menuBarImage(qreal devicePixelRatio);

} // namespace Brand
