#include "ring/settingsenums.h"

#include "platform/liquidglass.h"
#include "ring/localization.h"

#include <array>
#include <utility>

namespace {

// One table per enum, in declaration order: the case and its raw value.
template <class E, std::size_t N>
using RawTable = std::array<std::pair<E, const char *>, N>;

constexpr RawTable<WindowLayout, 3> kWindowLayouts{{
    {WindowLayout::arc, "arc"}, {WindowLayout::column, "column"}, {WindowLayout::off, "off"}}};

constexpr RawTable<RingStyle, 6> kRingStyles{{{RingStyle::liquidGlass, "liquidGlass"},
                                              {RingStyle::glass, "glass"},
                                              {RingStyle::vesk, "vesk"},
                                              {RingStyle::aura, "aura"},
                                              {RingStyle::orbit, "orbit"},
                                              {RingStyle::outline, "outline"}}};

constexpr RawTable<RingIconSize, 4> kIconSizes{{{RingIconSize::small, "small"},
                                                {RingIconSize::medium, "medium"},
                                                {RingIconSize::large, "large"},
                                                {RingIconSize::extraLarge, "extraLarge"}}};

constexpr RawTable<AppSet, 3> kAppSets{{
    {AppSet::dockAndOpen, "dockAndOpen"}, {AppSet::pinnedAndOpen, "pinnedAndOpen"}, {AppSet::openOnly, "openOnly"}}};

constexpr RawTable<RingBackground, 3> kBackgrounds{{
    {RingBackground::disc, "disc"}, {RingBackground::veil, "veil"}, {RingBackground::none, "none"}}};

constexpr RawTable<CurrentAppPick, 3> kPicks{{
    {CurrentAppPick::nothing, "nothing"}, {CurrentAppPick::hide, "hide"}, {CurrentAppPick::minimize, "minimize"}}};

template <class E, std::size_t N>
QString rawOf(const RawTable<E, N> &table, E value)
{
    for (const auto &[candidate, raw] : table) {
        if (candidate == value)
            return QString::fromLatin1(raw);
    }
    return {};
}

template <class E, std::size_t N>
std::optional<E> caseOf(const RawTable<E, N> &table, const QString &raw)
{
    for (const auto &[candidate, text] : table) {
        if (raw == QLatin1String(text))
            return candidate;
    }
    return std::nullopt;
}

template <class E, std::size_t N>
QList<E> casesOf(const RawTable<E, N> &table)
{
    QList<E> cases;
    cases.reserve(N);
    for (const auto &entry : table)
        cases.append(entry.first);
    return cases;
}

} // namespace

QString toRaw(WindowLayout value) { return rawOf(kWindowLayouts, value); }
QString toRaw(RingStyle value) { return rawOf(kRingStyles, value); }
QString toRaw(RingIconSize value) { return rawOf(kIconSizes, value); }
QString toRaw(AppSet value) { return rawOf(kAppSets, value); }
QString toRaw(RingBackground value) { return rawOf(kBackgrounds, value); }
int toRaw(MouseButton value) { return static_cast<int>(value); }
QString toRaw(CurrentAppPick value) { return rawOf(kPicks, value); }

template <> std::optional<WindowLayout> fromRaw<WindowLayout>(const QString &raw) { return caseOf(kWindowLayouts, raw); }
template <> std::optional<RingStyle> fromRaw<RingStyle>(const QString &raw) { return caseOf(kRingStyles, raw); }
template <> std::optional<RingIconSize> fromRaw<RingIconSize>(const QString &raw) { return caseOf(kIconSizes, raw); }
template <> std::optional<AppSet> fromRaw<AppSet>(const QString &raw) { return caseOf(kAppSets, raw); }
template <> std::optional<RingBackground> fromRaw<RingBackground>(const QString &raw) { return caseOf(kBackgrounds, raw); }
template <> std::optional<CurrentAppPick> fromRaw<CurrentAppPick>(const QString &raw) { return caseOf(kPicks, raw); }

template <> std::optional<MouseButton> fromRaw<MouseButton>(qint64 raw)
{
    switch (raw) {
    case 2: return MouseButton::middle;
    case 3: return MouseButton::back;
    case 4: return MouseButton::forward;
    default: return std::nullopt;
    }
}

template <> QList<WindowLayout> allCases<WindowLayout>() { return casesOf(kWindowLayouts); }
template <> QList<RingStyle> allCases<RingStyle>() { return casesOf(kRingStyles); }
template <> QList<RingIconSize> allCases<RingIconSize>() { return casesOf(kIconSizes); }
template <> QList<AppSet> allCases<AppSet>() { return casesOf(kAppSets); }
template <> QList<RingBackground> allCases<RingBackground>() { return casesOf(kBackgrounds); }
template <> QList<CurrentAppPick> allCases<CurrentAppPick>() { return casesOf(kPicks); }
template <> QList<MouseButton> allCases<MouseButton>()
{
    return {MouseButton::middle, MouseButton::back, MouseButton::forward};
}

QString title(WindowLayout value)
{
    switch (value) {
    case WindowLayout::arc: return L("Outer arc");
    case WindowLayout::column: return L("Column");
    case WindowLayout::off: return L("Apps only");
    }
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
    case CurrentAppPick::nothing: return L("Does nothing, like the Dock");
    case CurrentAppPick::hide: return L("Hides it");
    case CurrentAppPick::minimize: return L("Minimizes its windows");
    }
    return {};
}

bool isAvailable(RingStyle style)
{
    return style == RingStyle::liquidGlass ? LiquidGlass::isAvailable() : true;
}

QList<RingStyle> availableStyles()
{
    QList<RingStyle> styles;
    for (RingStyle style : allCases<RingStyle>()) {
        if (isAvailable(style))
            styles.append(style);
    }
    return styles;
}

bool hasBackgroundChoice(RingStyle style)
{
    return style == RingStyle::vesk || style == RingStyle::aura;
}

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

RingBackground standardBackground(RingStyle style)
{
    return style == RingStyle::aura ? RingBackground::veil : RingBackground::disc;
}

std::optional<CurrentAppPick> action(CurrentAppPick pick, std::int32_t picked, std::optional<std::int32_t> frontmost)
{
    if (pick != CurrentAppPick::nothing && frontmost && *frontmost == picked)
        return pick;
    return std::nullopt;
}
