#include "ringview/canvas/surfacepool.h"

#include "ringview/logging.h"

#include <QColorSpace>

#include <algorithm>

SurfacePool::SurfacePool(InUse inUse) : m_inUse(inUse ? std::move(inUse) : InUse(&SurfacePool::sharedElsewhere)) {}

bool SurfacePool::sharedElsewhere(const QImage &image)
{
    // The pool's own QImage is the only owner of a buffer nobody else reads.
    return !image.isDetached();
}

bool SurfacePool::idle(const Surface &s) const
{
    return s != m_shown && !m_inUse(*s);
}

SurfacePool::Surface SurfacePool::surface(int width, int height)
{
    for (const Surface &s : m_surfaces)
        if (idle(s) && s->width() == width && s->height() == height)
            return s;

    // A frame of another size: the idle buffers would only wait to be dropped, so drop them before the new
    // one adds to the peak.
    std::erase_if(m_surfaces, [this](const Surface &s) { return idle(s); });

    if (width <= 0 || height <= 0)
        return {};
    auto made = std::make_shared<QImage>(width, height, QImage::Format_ARGB32_Premultiplied);
    if (made->isNull()) {
        qCWarning(lcRingview) << "no memory for a drawing surface of" << width << "x" << height << "pixels";
        return {};
    }
    made->setColorSpace(QColorSpace::SRgb);

    m_surfaces.push_back(made);
    if (m_surfaces.size() >= 3)
        m_surfaces.erase(m_surfaces.begin(), m_surfaces.end() - 2);
    return made;
}

void SurfacePool::release()
{
    m_shown.reset();
    m_surfaces.clear();
}

qint64 SurfacePool::bytes() const
{
    qint64 total = 0;
    for (const Surface &s : m_surfaces)
        total += s->sizeInBytes();
    if (m_shown && std::find(m_surfaces.begin(), m_surfaces.end(), m_shown) == m_surfaces.end())
        total += m_shown->sizeInBytes();
    return total;
}
