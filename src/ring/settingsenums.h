#pragma once

#include "ring/rawvalue.h"

#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// The closed sets that the settings choose from. Their raw values are what the preferences store holds;
// their titles and details are what the Settings window shows, localised through L().

// How a running app's windows appear when the pointer rests on it.
enum class WindowLayout { arc, column, off };

// The look of the ring, in the order the Settings window lists them.
enum class RingStyle { liquidGlass, glass, vesk, aura, orbit, outline };

// The size of the icons on the ring.
enum class RingIconSize { small, medium, large, extraLarge };

// Which apps the ring shows.
enum class AppSet { dockAndOpen, pinnedAndOpen, openOnly };

// What is drawn behind the looks that offer a background choice.
enum class RingBackground { disc, veil, none };

// The mouse button that opens the ring.
enum class MouseButton { middle = 2, back = 3, forward = 4 };

// What picking the app that is already frontmost does.
enum class CurrentAppPick { nothing, hide, minimize };

// Where drop-action results go: the results folder in Downloads, or next to the dropped files.
enum class DropResults { ondrelFolder, beside };

template <> struct RawValues<DropResults> {
    static constexpr std::array table{RawCase{DropResults::ondrelFolder, "ondrelFolder"},
                                      RawCase{DropResults::beside, "beside"}};
};

template <> struct RawValues<WindowLayout> {
    static constexpr std::array table{RawCase{WindowLayout::arc, "arc"}, RawCase{WindowLayout::column, "column"},
                                      RawCase{WindowLayout::off, "off"}};
};

template <> struct RawValues<RingStyle> {
    static constexpr std::array table{RawCase{RingStyle::liquidGlass, "liquidGlass"}, RawCase{RingStyle::glass, "glass"},
                                      RawCase{RingStyle::vesk, "vesk"},               RawCase{RingStyle::aura, "aura"},
                                      RawCase{RingStyle::orbit, "orbit"},             RawCase{RingStyle::outline, "outline"}};
};

template <> struct RawValues<RingIconSize> {
    static constexpr std::array table{RawCase{RingIconSize::small, "small"}, RawCase{RingIconSize::medium, "medium"},
                                      RawCase{RingIconSize::large, "large"},
                                      RawCase{RingIconSize::extraLarge, "extraLarge"}};
};

template <> struct RawValues<AppSet> {
    static constexpr std::array table{RawCase{AppSet::dockAndOpen, "dockAndOpen"},
                                      RawCase{AppSet::pinnedAndOpen, "pinnedAndOpen"},
                                      RawCase{AppSet::openOnly, "openOnly"}};
};

template <> struct RawValues<RingBackground> {
    static constexpr std::array table{RawCase{RingBackground::disc, "disc"}, RawCase{RingBackground::veil, "veil"},
                                      RawCase{RingBackground::none, "none"}};
};

// The raw value is the system's button number.
template <> struct RawValues<MouseButton> {
    static constexpr std::array table{RawCase{MouseButton::middle, 2}, RawCase{MouseButton::back, 3},
                                      RawCase{MouseButton::forward, 4}};
};

template <> struct RawValues<CurrentAppPick> {
    static constexpr std::array table{RawCase{CurrentAppPick::nothing, "nothing"}, RawCase{CurrentAppPick::hide, "hide"},
                                      RawCase{CurrentAppPick::minimize, "minimize"}};
};

// The localised name shown in Settings.
QString title(WindowLayout value);
QString title(RingStyle value);
QString title(RingIconSize value);
QString title(AppSet value);
QString title(RingBackground value);
QString title(MouseButton value);
QString title(CurrentAppPick value);

// The localised one-sentence explanation shown under the picker.
QString detail(WindowLayout value);
QString detail(RingStyle value);
QString detail(AppSet value);
QString detail(RingBackground value);

// Whether the style can be drawn on this system (the Liquid Glass look needs the system's glass).
bool isAvailable(RingStyle style);
// allCases() without the styles this system cannot draw: exactly what the Settings window offers.
QList<RingStyle> availableStyles();
// Whether the user picks the background of this style (Vesk and Aura only).
bool hasBackgroundChoice(RingStyle style);

// The factor applied to the ring's icon size.
double scale(RingIconSize size);

// The background a style has when none was chosen: the veil for Aura, the disc for every other style.
RingBackground standardBackground(RingStyle style);

// What to do when the user picks an app: the pick's own action when it is not `nothing` and the picked app
// is the frontmost one; otherwise no value, and the pick is an ordinary switch.
std::optional<CurrentAppPick> action(CurrentAppPick pick, std::int32_t picked, std::optional<std::int32_t> frontmost);
