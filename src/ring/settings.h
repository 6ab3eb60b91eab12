#pragma once

#include "ring/settingsenums.h"

#include <QString>

// Every user setting, read from the application's preferences at the moment of use; nothing is cached.
// The windows copy writes a key as soon as a control changes; each process calls registerDefaults() once at
// start, before it reads anything. A missing value, a value of the wrong type or an unknown raw value reads as
// the setting's fixed fallback; nothing read here is ever written back.
namespace Settings {

inline constexpr const char *windowLayoutKey = "windowLayout";
inline constexpr const char *thumbnailsKey = "windowThumbnails";
inline constexpr const char *middleClickKey = "middleClickTrigger";
inline constexpr const char *ringStyleKey = "ringStyle";
inline constexpr const char *appSetKey = "apps";
inline constexpr const char *hideDockKey = "hideDock";
inline constexpr const char *placesKey = "showPlaces";
inline constexpr const char *accessibleOutlineKey = "outlineForAccessibility";
inline constexpr const char *previewSizeKey = "previewSize";
inline constexpr const char *movePointerKey = "movePointerToWindow";
inline constexpr const char *badgesKey = "notificationBadges";
inline constexpr const char *hapticsKey = "trackpadHaptics";
inline constexpr const char *doubleTapKey = "doubleTapForLastApp";
inline constexpr const char *currentAppPickKey = "pickingCurrentApp";
inline constexpr const char *mouseButtonKey = "mouseButton";
inline constexpr const char *iconSizeKey = "ringIconSize";

// "background." followed by the style's raw value, for every style.
QString backgroundKey(RingStyle style);

// The allowed widths of the window-column preview, in points.
struct PreviewSizes {
    double lowerBound;
    double upperBound;
};
inline constexpr PreviewSizes previewSizes{280.0, 640.0};

// Registers the factory defaults of every setting (20 keys) in the store's registration layer.
void registerDefaults();

WindowLayout windowLayout();
WindowLayout effectiveWindowLayout();
// Thumbnails are on and window pictures may be captured (asked only when the setting is on).
bool showsThumbnails();
bool middleClick();
MouseButton mouseButton();
// The stored look; Liquid Glass reads as Glass where the system cannot draw it (the stored text stays).
RingStyle ringStyle();
RingBackground background(RingStyle style);
AppSet appSet();
AppSet effectiveAppSet();
bool hideDock();
bool effectiveHideDock();
bool showPlaces();
bool effectivePlaces();
bool accessibleOutline();
// Clamped into previewSizes on every read.
double previewSize();
bool movesPointer();
bool effectiveBadges();
bool haptics();
bool doubleTapForLastApp();
CurrentAppPick currentAppPick();
RingIconSize iconSize();

} // namespace Settings
