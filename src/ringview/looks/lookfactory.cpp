/*
 * Builds the look the ring draws with, from explicit arguments or from the user's settings.
 * currentLook settles the style first, then passes it to makeLook with the background stored for
 * that style; each call allocates a new look. The caller owns the result and can move it into a
 * LookRef, whose constructors put Vesk on the disc where they are given no look.
 */
#include "ringview/looks/lookfactory.h"

#include "platform/displayoptions.h"
#include "platform/registry.h"
#include "ring/settings.h"
#include "ringview/looks/auralook.h"
#include "ringview/looks/glasslook.h"
#include "ringview/looks/liquidglasslook.h"
#include "ringview/looks/orbitlook.h"
#include "ringview/looks/outlinelook.h"
#include "ringview/looks/vesklook.h"

std::unique_ptr<RingLook> makeLook(RingStyle style, RingBackground background, bool dark)
{
    switch (style) {
    case RingStyle::liquidGlass: return std::make_unique<LiquidGlassLook>(dark);
    case RingStyle::glass: return std::make_unique<GlassLook>(dark);
    case RingStyle::vesk: return std::make_unique<VeskLook>(background);
    case RingStyle::aura: return std::make_unique<AuraLook>(background);
    case RingStyle::orbit: return std::make_unique<OrbitLook>(dark);
    case RingStyle::outline: return std::make_unique<OutlineLook>(dark);
    }
    // Reached only when `style` holds a value that no case names; the caller still gets a look,
    // not null.
    return std::make_unique<GlassLook>(dark);
}

std::unique_ptr<RingLook> Settings::currentLook(bool dark)
{
    // Built on the first call and kept until the program ends, so the reference chosen below may
    // bind to it when no service is installed.
    static const platform::DesktopDisplayOptions desktop;
    const platform::DisplayOptions *installed = platform::serviceIfInstalled<platform::DisplayOptions>();
    const platform::DisplayOptions &options = installed ? *installed : desktop;
    // Transparency first; contrast is only asked when transparency is not reduced.
    const bool accessibilityNeed = options.reduceTransparency() || options.increaseContrast();
    // The style must be final before the background is looked up, because Settings::background
    // takes the style as its key.
    RingStyle style = Settings::ringStyle();
    if (Settings::accessibleOutline() && accessibilityNeed)
        style = RingStyle::outline;
    return makeLook(style, Settings::background(style), dark);
}

LookRef::LookRef() : m_look(std::make_shared<VeskLook>(RingBackground::disc)) {}

LookRef::LookRef(std::shared_ptr<const RingLook> look)
    : m_look(look ? std::move(look) : std::make_shared<VeskLook>(RingBackground::disc))
{
}
