/*
 * Turns raw property values and window geometry into numbers and lists of bounded size. Oversized
 * counts, borders and lists are cut to the header's limits, while an unusable index gives no value
 * and a malformed border gives zeros. The functions keep no state and can be called in any order.
 */
#include "platform/x11/x11bounds.h"

#include <algorithm>
#include <limits>

namespace platform::x11 {

namespace {
int clampedExtent(quint32 value)
{
    // Compared while still unsigned, so 4294967295 becomes 4096 instead of turning negative in the
    // cast.
    return int(std::min<quint32>(value, quint32(maxFrameExtent)));
}

int clampedToInt(qint64 value)
{
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
} // namespace

std::optional<int> desktopCount(std::optional<quint32> value)
{
    if (!value)
        return std::nullopt;
    return int(std::min<quint32>(*value, quint32(maxDesktops)));
}

std::optional<int> desktopIndex(std::optional<quint32> value)
{
    // Rejected rather than clamped, since a clamped index would name a different desktop.
    if (!value || *value > quint32(std::numeric_limits<int>::max()))
        return std::nullopt;
    return int(*value);
}

QStringList desktopNames(const QByteArray &bytes)
{
    QStringList names = decodeStringList(bytes);
    if (names.size() > maxDesktops)
        names.resize(maxDesktops);
    return names;
}

QList<quint32> boundedWindowList(const QList<quint32> &ids)
{
    // Of 5000 ids the first 904 are dropped.
    return ids.size() > maxListedWindows ? ids.last(maxListedWindows) : ids;
}

FrameExtents frameExtentsOf(const std::optional<Property> &property)
{
    const auto v = property ? property->cardinals(XCB_ATOM_CARDINAL) : std::nullopt;
    if (!v || v->size() != 4)
        return {};
    // The property's order, left, right, top, bottom, is also the order of the struct's fields.
    return {clampedExtent(v->at(0)), clampedExtent(v->at(1)), clampedExtent(v->at(2)), clampedExtent(v->at(3))};
}

QRect outerRect(int x, int y, int width, int height, const FrameExtents &e)
{
    // Wide arithmetic, so that no sum of a coordinate and a border can leave the range of an int.
    const qint64 left = qint64(x) - e.left;
    const qint64 top = qint64(y) - e.top;
    const qint64 w = qint64(width) + e.left + e.right;
    const qint64 h = qint64(height) + e.top + e.bottom;
    return QRect(clampedToInt(left), clampedToInt(top), clampedToInt(w), clampedToInt(h));
}

} // namespace platform::x11
