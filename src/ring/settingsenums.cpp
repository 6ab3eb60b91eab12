/*
 * Supplies the wording and the small rules that belong to the settings' enums. The title and
 * detail overloads map a case to localised text, chosen by the argument's type; the remaining
 * functions decide which styles can be offered, how large icons are, which background applies by
 * default and what picking an app does. Apart from the check for system glass and the text lookup,
 * results depend on the arguments alone.
 */
#include "ring/settingsenums.h"

#include "platform/liquidglass.h"
#include "ring/localization.h"

// Saved settings hold the texts of the RawValues tables, not these titles, so rewording a title
// leaves stored choices intact. The switch has no default case, which lets a compiler warn when a
// new enumerator lacks a title.
QString title(WindowLayout value)
{
    switch (value) {
    case WindowLayout::arc: return L("Outer arc");
    case WindowLayout::column: return L("Column");
    case WindowLayout::off: return L("Apps only");
    }
    // Reached only by a value outside the named cases, which a cast can produce; the caller then
    // gets an empty string.
    return {};
}

QString detail(WindowLayout value)
{
    switch (value) {
    case WindowLayout::arc:
        return L("Windows fan out on a second ring beyond the app. The hovered window's title shows in the middle.");
    case WindowLayout::column: return L("Windows open as a list of titles beside, above or below the ring.");
    case WindowLayout::off: return L("No windows: the ring switches apps only.");
    }
    return {};
}

QString title(RingStyle value)
{
    switch (value) {
    case RingStyle::liquidGlass: return L("Liquid Glass");
    case RingStyle::glass: return L("Glass");
    case RingStyle::vesk: return L("Vesk slice");
    case RingStyle::aura: return L("Aura");
    case RingStyle::orbit: return L("Orbit");
    case RingStyle::outline: return L("Outline");
    }
    return {};
}

QString detail(RingStyle value)
{
    switch (value) {
    case RingStyle::liquidGlass:
        // Adjacent literals join into one text before L() sees it, so the space before the closing
        // quote is what separates "are" from "glass".
        return L("The Dock's own glass: clear, bending what's behind it at the edges. The window arc and column are "
                 "glass too, and it follows the Liquid Glass setting in Appearance.");
    case RingStyle::glass:
        return L("A frosted glass ring with bright edges, in your accent color. A glass lens magnifies the selected "
                 "app.");
    case RingStyle::vesk:
        return L("A vesk slice: the apps around its rim like seeds, and a green marker pointing at the selected one.");
    case RingStyle::aura: return L("A thin ring of light with the apps on it. It glows gold toward the selected app.");
    case RingStyle::orbit: return L("Apps as planets around a small sun, with a moon circling each running app.");
    case RingStyle::outline: return L("Thin lines on a solid disc, with no blur or glow. The easiest to read.");
    }
    return {};
}

QString title(RingIconSize value)
{
    switch (value) {
    case RingIconSize::small: return L("Small");
    case RingIconSize::medium: return L("Medium");
    case RingIconSize::large: return L("Large");
    case RingIconSize::extraLarge: return L("Extra Large");
    }
    return {};
}

QString title(AppSet value)
{
    switch (value) {
    case AppSet::dockAndOpen: return L("Dock apps and open apps");
    case AppSet::pinnedAndOpen: return L("Ondrel's pinned apps and open apps");
    case AppSet::openOnly: return L("Open apps only");
    }
    return {};
}

QString detail(AppSet value)
{
    switch (value) {
    case AppSet::dockAndOpen:
        return L("Everything in your Dock, open or not, plus any other open apps, so each app keeps its place. A dot "
                 "marks the ones that are open; picking one that isn't launches it.");
    case AppSet::pinnedAndOpen:
        return L("Your own list of apps and folders, open or not, plus any other open apps. Edit it below, or "
                 "right-click an app on the ring. Use this when the Dock is hidden.");
    case AppSet::openOnly: return L("Only apps that are running. The ring reshuffles as apps open and quit.");
    }
    return {};
}

QString title(RingBackground value)
{
    switch (value) {
    case RingBackground::disc: return L("Frosted disc");
    case RingBackground::veil: return L("Soft veil");
    case RingBackground::none: return L("None");
    }
    return {};
}

QString detail(RingBackground value)
{
    switch (value) {
    case RingBackground::disc: return L("A dark frosted disc behind the ring. The easiest to read over anything.");
    case RingBackground::veil:
        return L("A soft frosted lens that follows Light and Dark Mode and fades out at the edge, so the ring stays "
                 "readable over white pages and busy content.");
    case RingBackground::none: return L("Nothing behind the ring: you see your work through it.");
    }
    return {};
}

// The enumerators start at 2, so a zero-initialised MouseButton matches no case and yields an
// empty title.
QString title(MouseButton value)
{
    switch (value) {
    case MouseButton::middle: return L("Middle button");
    case MouseButton::back: return L("Back side button");
    case MouseButton::forward: return L("Forward side button");
    }
    return {};
}

QString title(CurrentAppPick value)
{
    switch (value) {
    case CurrentAppPick::nothing: return L("Does nothing");
    case CurrentAppPick::hide: return L("Hides it");
    case CurrentAppPick::minimize: return L("Minimizes its windows");
    }
    return {};
}

// Only Liquid Glass depends on the system; a new style counts as available unless it is added
// here.
bool isAvailable(RingStyle style)
{
    return style == RingStyle::liquidGlass ? LiquidGlass::isAvailable() : true;
}

// Keeps the order of allCases(). The list is never empty, because Liquid Glass is the only style
// that can drop out.
QList<RingStyle> availableStyles()
{
    QList<RingStyle> styles;
    for (RingStyle style : allCases<RingStyle>()) {
        if (isAvailable(style))
            styles.append(style);
    }
    return styles;
}

// Settings::background() does not ask this function but looks for a schema row, so a style added
// here needs a row as well for its choice to follow the schema's rule.
bool hasBackgroundChoice(RingStyle style)
{
    return style == RingStyle::vesk || style == RingStyle::aura;
}

// Medium is the neutral size, and a value outside the cases gets the same factor. An icon of 50
// units becomes 42.5 at small, 60 at large and 70 at extra large.
double scale(RingIconSize size)
{
    switch (size) {
    case RingIconSize::small: return 0.85;
    case RingIconSize::medium: return 1.0;
    case RingIconSize::large: return 1.2;
    case RingIconSize::extraLarge: return 1.4;
    }
    return 1.0;
}

// Settings::background() uses this only for styles without a schema row; where there is a row, its
// own rule supplies the fallback.
RingBackground standardBackground(RingStyle style)
{
    return style == RingStyle::aura ? RingBackground::veil : RingBackground::disc;
}

// With `hide`, picking 12 while 12 is frontmost gives `hide`; if 15 is frontmost, or nothing is
// known to be, there is no value. A setting of `nothing` also gives no value, so callers need to
// test only for one.
std::optional<CurrentAppPick> action(CurrentAppPick pick, std::int32_t picked, std::optional<std::int32_t> frontmost)
{
    if (pick != CurrentAppPick::nothing && frontmost && *frontmost == picked)
        return pick;
    return std::nullopt;
}
