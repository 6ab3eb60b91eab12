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

BoundedCache<IconKey, QImage> &icons()
{
    static BoundedCache<IconKey, QImage> cache(96);
    return cache;
}

BoundedCache<ShadowKey, Placed> &shadows()
{
    static BoundedCache<ShadowKey, Placed> cache(96);
    return cache;
}

BoundedCache<QByteArray, Placed> &gradients()
{
    static BoundedCache<QByteArray, Placed> cache(64);
    return cache;
}

BoundedCache<QByteArray, Placed> &glows()
{
    static BoundedCache<QByteArray, Placed> cache(64);
    return cache;
}

QImage icon(const QIcon &icon, QSize pixels)
{
    const IconKey key{icon.cacheKey(), pixels.width(), pixels.height()};
    if (std::optional<QImage> kept = icons().get(key))
        return *kept;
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
