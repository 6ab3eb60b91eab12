#include "platform/x11/x11windowicon.h"

#include "platform/x11/logging.h"

#include <cstring>

namespace platform::x11 {

namespace {

// Enough for a full set of sizes up to 512 × 512 (and one of 1024 × 1024), in 32-bit units; a client that
// publishes more is cut off there, and the picture that runs past the end is dropped.
constexpr quint32 readLimit = 2 + largestIconSide * largestIconSide;

} // namespace

QList<QImage> decodeIcons(const QList<quint32> &values)
{
    QList<QImage> pictures;
    qsizetype at = 0;
    while (values.size() - at >= 2) {
        const quint32 width = values[at], height = values[at + 1];
        if (width == 0 || height == 0 || width > largestIconSide || height > largestIconSide) {
            qCWarning(lcX11) << "window icon of" << width << "x" << height << "ignored";
            break;
        }
        const qsizetype pixels = qsizetype(width) * qsizetype(height);
        if (pixels > values.size() - at - 2) {
            qCWarning(lcX11) << "window icon claims" << pixels << "pixels but holds" << values.size() - at - 2;
            break;
        }
        QImage picture(int(width), int(height), QImage::Format_ARGB32);
        if (picture.isNull())
            break;
        const quint32 *source = values.constData() + at + 2;
        for (int y = 0; y < int(height); ++y)
            std::memcpy(picture.scanLine(y), source + qsizetype(y) * width, size_t(width) * sizeof(quint32));
        pictures << picture;
        at += 2 + pixels;
    }
    return pictures;
}

QList<QImage> windowIcons(Connection &c, xcb_window_t window)
{
    const auto property = c.property(c.requestProperty(window, c.atom(Atom::NET_WM_ICON), readLimit));
    const auto values = property ? property->cardinals(XCB_ATOM_CARDINAL) : std::nullopt;
    return values ? decodeIcons(*values) : QList<QImage>{};
}

} // namespace platform::x11
