#pragma once

#include "ring/dropactiongroups.h"
#include "ring/settingsenums.h"
#include "ring/settingsschema.h"

#include <QString>

// Every user setting, read from the application's preferences at the moment of use; nothing is cached.
// The keys and their factory defaults are the rows of the settings schema (settingsschema.h). The windows
// copy writes a key as soon as a control changes; each process calls registerDefaults() once at start,
// before it reads anything. A missing value, a value of the wrong type or an unknown raw value reads as the
// row's factory default (a Boolean as false); nothing read here is ever written back.
namespace Settings {

// "background." followed by the style's raw value, for every style.
QString backgroundKey(RingStyle style);

// The allowed widths of the window-column preview, in points.
struct PreviewSizes {
    double lowerBound;
    double upperBound;
};
inline constexpr PreviewSizes previewSizes{280.0, 640.0};

// Registers the factory defaults of the schema's registered rows (20 keys) in the store's registration
// layer.
void registerDefaults();

WindowLayout windowLayout();
// Thumbnails are on and window pictures may be captured (asked only when the setting is on).
bool showsThumbnails();
bool middleClick();
MouseButton mouseButton();
// The stored look; Liquid Glass reads as Glass where the system cannot draw it (the stored text stays).
RingStyle ringStyle();
RingBackground background(RingStyle style);
AppSet appSet();
bool hideDock();
bool showPlaces();
bool accessibleOutline();
// Clamped into previewSizes on every read.
double previewSize();
bool movesPointer();
bool notificationBadges();
bool haptics();
bool doubleTapForLastApp();
CurrentAppPick currentAppPick();
RingIconSize iconSize();
// Where drop-action results go, and whether their folder may show on the ring (DropResultsFolder::onRing
// adds that it must exist and results must not go beside the files).
DropResults dropResults();
bool dropFolderOnRing();

} // namespace Settings
