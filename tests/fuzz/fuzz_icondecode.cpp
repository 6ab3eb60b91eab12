// The icon decoder on any bytes (PNG, ICO, GIF, BMP… as the image plugins read them): within its bounds.
#include "ring/sitetile.h"

#include "fuzzsupport.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::application(); // the image plugins are found through the application object
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (const std::optional<SiteTile::Icon> icon = SiteTile::decode(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)))) {
        FUZZ_CHECK(!icon->image.isNull());
        FUZZ_CHECK(qint64(icon->image.width()) * icon->image.height() <= SiteTile::maxPixels);
        FUZZ_CHECK(icon->pixelSize == std::max(icon->image.width(), icon->image.height()));
    }
    return 0;
}
