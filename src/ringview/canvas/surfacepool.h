#pragma once

#include <QImage>

#include <functional>
#include <memory>
#include <vector>

// A small pool of pixel buffers for one drawing layer, so that a ring redrawn at the same size reuses the
// memory of an earlier frame instead of allocating a new one each time. The buffer on screen (`shown`) is
// never handed out for drawing, nor is one that something else still reads (the injected in-use test; by
// default, a buffer whose pixels another QImage or QPixmap still shares). After a new buffer was made the
// pool holds at most two: the one on screen and one spare.
class SurfacePool final {
public:
    using Surface = std::shared_ptr<QImage>;
    using InUse = std::function<bool(const QImage &)>;

    explicit SurfacePool(InUse inUse = {});

    // A buffer of exactly width × height pixels (premultiplied ARGB, BGRA in memory, sRGB): an idle one of
    // that size when there is one, else a new one after the idle buffers of other sizes were dropped.
    // Nothing when the buffer cannot be made (an empty size or no memory).
    Surface surface(int width, int height);

    // The buffer the owning layer displays now; it stays alive while shown, even once dropped from the pool.
    const Surface &shown() const { return m_shown; }
    void setShown(Surface surface) { m_shown = std::move(surface); }

    // Forgets every buffer and the shown one; memory is freed once nothing else holds it.
    void release();

    const std::vector<Surface> &surfaces() const { return m_surfaces; }
    // Bytes of pixel memory the pool and its shown buffer keep alive.
    qint64 bytes() const;

    // The default in-use test: another QImage or QPixmap still shares the buffer's pixels.
    static bool sharedElsewhere(const QImage &image);

private:
    bool idle(const Surface &s) const;

    InUse m_inUse;
    std::vector<Surface> m_surfaces; // oldest first
    Surface m_shown;
};
