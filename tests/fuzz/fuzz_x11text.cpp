// The decoders of other clients' window properties on any bytes: texts, WM_CLASS, name lists, and the
// bounds on counts and frame extents.
#include "platform/x11/x11bounds.h"
#include "platform/x11/x11connection.h"

#include "fuzzsupport.h"

#include <climits>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace platform::x11;
    const QByteArray input = fuzz::bytes(data, size);
    decodeText(input, true);
    decodeText(input, false);
    if (const auto wmClass = decodeWmClass(input))
        FUZZ_CHECK(!wmClass->first.contains(QChar(0)) && !wmClass->second.contains(QChar(0)));
    FUZZ_CHECK(desktopNames(input).size() <= maxDesktops);

    Property p;
    p.type = XCB_ATOM_CARDINAL;
    p.format = 32;
    p.data = input;
    if (const auto values = p.cardinals(XCB_ATOM_CARDINAL)) {
        FUZZ_CHECK(boundedWindowList(*values).size() <= maxListedWindows);
        if (!values->isEmpty())
            FUZZ_CHECK(desktopCount(values->first()).value_or(0) <= maxDesktops);
    }
    const FrameExtents e = frameExtentsOf(p);
    for (int side : {e.left, e.right, e.top, e.bottom})
        FUZZ_CHECK(side >= 0 && side <= maxFrameExtent);
    // The extremes of X11's 16-bit geometry with any extents stay inside an int.
    const QRect r = outerRect(SHRT_MIN, SHRT_MAX, USHRT_MAX, USHRT_MAX, e);
    FUZZ_CHECK(r.width() >= USHRT_MAX && r.height() >= USHRT_MAX);
    return 0;
}
