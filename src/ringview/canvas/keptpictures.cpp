/*
 * Holds four caches shared by the whole process and renders icons into one of them. The other
 * three are only handed out here: callers look up a key, make the picture on a miss and put it
 * back themselves.
 */
#include "ringview/canvas/keptpictures.h"

namespace KeptPictures {

size_t qHash(const IconKey &k, size_t seed)
{
    return qHashMulti(seed, k.icon, k.width, k.height);
}

size_t qHash(const ShadowKey &k, size_t seed)
{
    return qHashMulti(seed, k.picture, k.width, k.height, k.color, k.blur, k.alpha);
}

namespace {

// A few dozen of each: what one ring draws, with room for a second look or scale.
struct Kept {
    BoundedCache<IconKey, QImage> icons{96};
    BoundedCache<ShadowKey, Placed> shadows{96};
    BoundedCache<QByteArray, Placed> gradients{64};
    BoundedCache<QByteArray, Placed> glows{64};
};

Kept &kept()
{
    // Built on first use; the language guarantees that this happens once even when two threads
    // arrive together.
    static Kept all;
    return all;
}

} // namespace

BoundedCache<IconKey, QImage> &icons() { return kept().icons; }
BoundedCache<ShadowKey, Placed> &shadows() { return kept().shadows; }
BoundedCache<QByteArray, Placed> &gradients() { return kept().gradients; }
BoundedCache<QByteArray, Placed> &glows() { return kept().glows; }

QImage icon(const QIcon &icon, QSize pixels)
{
    const IconKey key{icon.cacheKey(), pixels.width(), pixels.height()};
    // The lock is not held while rendering, so two threads may both miss and render the same icon;
    // the later put replaces the earlier.
    if (std::optional<QImage> kept = icons().get(key))
        return *kept;
    // A ratio of 1 makes `pixels` count real pixels.
    QImage image = icon.pixmap(pixels, 1.0).toImage();
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    icons().put(key, image);
    return image;
}

void release()
{
    icons().clear();
    shadows().clear();
    gradients().clear();
    glows().clear();
}

} // namespace KeptPictures
