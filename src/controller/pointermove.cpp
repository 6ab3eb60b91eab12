/*
 * Brings the pointer to a window once that window has come to rest. toWindow() and toApp() give
 * settle() a way to read the frame, poll() reads it until two readings agree or time runs out,
 * finish() picks the point, and glide() gets the pointer there by a warp, a jump or eased steps.
 * One timer serves both the waiting and the stepping, so the waiting must be stopped before a
 * glide starts it again.
 */
#include "controller/pointermove.h"

#include "controller/logging.h"

#include <cmath>

namespace Glide {

std::optional<geo::Point> target(const geo::Rect &window, geo::Point pointer, const QList<geo::Rect> &screens)
{
    if (window.width() <= 1 || window.height() <= 1)
        return std::nullopt;
    if (window.contains(pointer))
        return std::nullopt;
    std::optional<geo::Rect> best;
    for (const geo::Rect &screen : screens) {
        const geo::Rect piece = window.intersected(screen);
        if (piece.isEmpty())
            continue;
        // Areas are compared, and only a larger one replaces the best so far. A window 800 wide
        // with 300 on one screen and 500 on the next, at equal height, leads to the second.
        if (!best || piece.width() * piece.height() > best->width() * best->height())
            best = piece;
    }
    if (!best || best->width() <= 1 || best->height() <= 1)
        return std::nullopt;
    return best->center();
}

geo::Point stepPoint(geo::Point start, geo::Point end, int k)
{
    if (k >= steps)
        return end;
    // u is the share of the way still left. At step 9 of 18 it is 0.5 cubed, 0.125, so the pointer
    // has already covered 87.5 percent.
    const double u = std::pow(1.0 - double(k) / steps, 3);
    return start + (end - start) * (1 - u);
}

std::optional<geo::Rect> frontWindowFrame(const QList<platform::WindowServer::Window> &windows, qint32 pid)
{
    for (const platform::WindowServer::Window &w : windows) {
        if (w.pid != pid || w.kind != platform::WindowServer::Kind::Normal || w.isMinimized)
            continue;
        // An unknown opacity counts as visible; only a known zero rules the window out.
        if (w.opacity && *w.opacity == 0)
            continue;
        if (w.frame && w.frame->width() >= minAppWidth && w.frame->height() >= minAppHeight)
            return w.frame;
    }
    return std::nullopt;
}

} // namespace Glide

PointerMove::PointerMove(Services services, platform::TimerFactory timers)
    : m_services(std::move(services)), m_timer(timers ? timers() : platform::makeMainLoopTimer())
{
}

PointerMove::~PointerMove() = default;

void PointerMove::toWindow(const WindowInfo &window)
{
    // Comes before the setting is checked, so a new request ends the old one even when it starts
    // nothing itself.
    cancel();
    if (!m_services.enabled || !m_services.enabled() || !m_services.windowFrame)
        return;
    settle(Glide::windowWait, [this, window] { return m_services.windowFrame(window); });
}

void PointerMove::toApp(qint32 pid, bool launching)
{
    cancel();
    if (!m_services.enabled || !m_services.enabled() || !m_services.appFrame)
        return;
    // The frame is looked up by pid at each poll, so a window that appears only later is still
    // found within the wait.
    settle(launching ? Glide::launchWait : Glide::appWait, [this, pid] { return m_services.appFrame(pid); });
}

// Ends a wait and a glide alike, since both run on the same timer. Dropping m_frame also releases
// the window or pid it captured.
void PointerMove::cancel()
{
    m_timer->stop();
    m_frame = nullptr;
    m_lastSeen.reset();
}

void PointerMove::settle(Seconds within, std::function<std::optional<geo::Rect>()> frame)
{
    m_frame = std::move(frame);
    m_deadline = (m_services.now ? m_services.now() : 0) + within;
    m_lastSeen.reset();
    // The timer keeps firing without being started again, so poll() has to stop it on its way out.
    m_timer->start(Glide::settlePollMs, true, [this] { poll(); });
}

void PointerMove::poll()
{
    if (const std::optional<geo::Rect> frame = m_frame()) {
        // Two readings in a row must match, so the earliest glide begins at the second poll, after
        // about 120 ms. A reading of none in between doesn't clear the last frame seen.
        if (m_lastSeen && *m_lastSeen == *frame)
            return finish(*frame);
        m_lastSeen = frame;
    }
    if ((m_services.now ? m_services.now() : 0) < m_deadline)
        return;
    // Out of time: a frame that kept moving gets the pointer at its last place; none seen, nothing moves.
    if (m_lastSeen)
        return finish(*m_lastSeen);
    cancel();
}

void PointerMove::finish(const geo::Rect &frame)
{
    cancel();
    const geo::Point pointer = m_services.pointer ? m_services.pointer().value_or(geo::Point()) : geo::Point();
    const QList<geo::Rect> screens = m_services.screens ? m_services.screens() : QList<geo::Rect>();
    if (const std::optional<geo::Point> target = Glide::target(frame, pointer, screens))
        glide(*target);
}

void PointerMove::glide(geo::Point target)
{
    m_start = m_services.pointer ? m_services.pointer().value_or(geo::Point()) : geo::Point();
    // Without permission to post motion, the pointer goes to the target in one warp and no steps
    // follow.
    if (!m_services.trusted || !m_services.trusted()) {
        if (m_services.warp && !m_services.warp(target))
            qCWarning(lcController) << "the pointer could not be warped";
        return;
    }
    if (m_services.reduceMotion && m_services.reduceMotion()) {
        if (m_services.post && !m_services.post(target))
            qCWarning(lcController) << "the pointer could not be moved";
        return;
    }
    m_target = target;
    m_expected = m_start;
    m_step = 0;
    // The first step runs at once and the timer drives the other 17. A takeover seen in this first
    // step sets m_step to the end, which keeps the timer from starting.
    step();
    if (m_step > 0 && m_step < Glide::steps)
        m_timer->start(Glide::stepMs, true, [this] { step(); });
}

// Compares the pointer's real place with the point of the previous step, not with the target. When
// the place can't be read, the glide goes on.
void PointerMove::step()
{
    const std::optional<geo::Point> now = m_services.pointer ? m_services.pointer() : std::nullopt;
    // The user took the pointer over: leave it where they put it.
    if (now && now->distance(m_expected) > Glide::takeover) {
        m_timer->stop();
        m_step = Glide::steps;
        return;
    }
    ++m_step;
    m_expected = Glide::stepPoint(m_start, m_target, m_step);
    if (m_services.post)
        (void)m_services.post(m_expected); // a failed step is skipped; the rest still run
    if (m_step >= Glide::steps)
        m_timer->stop();
}
