/*
 * Turns scripted moves into timed synthetic events: each move posts through the shared input, then
 * waits in the script's scope, so a pending move can be given up at its pauses. Moves build on
 * each other, pickItem() on holding, finding, gliding and letting go. The pointer's last position
 * in DemoInput links them, as a glide starts there and a click lands there. Ring points are
 * converted to event coordinates before a glide.
 */
#include "demo/gestures.h"

#include "demo/demoinput.h"
#include "demo/demoring.h"
#include "demo/glide.h"
#include "demo/logging.h"
#include "demo/recordingscreen.h"
#include "demo/scriptscope.h"
#include "demo/takelog.h"
#include "platform/syntheticinput.h"

#include <QTextBoundaryFinder>

namespace demo {

// The references and the typing pointer are kept, not owned, so what they point to must outlive
// this object.
Gestures::Gestures(DemoRing &ring, DemoInput &input, platform::SyntheticInput *typing, ScriptScope &script,
                   TakeLog &log, const RecordingScreen &screen)
    : m_ring(ring), m_input(input), m_typing(typing), m_script(script), m_log(log), m_screen(screen)
{
}

Task<void> Gestures::holdShortcut()
{
    const bool wasOpen = m_ring.isOpen();
    m_input.pressShortcut(true);
    co_await m_script.wait(0.1);
    // The fallback applies only if the ring was closed before the press: when it was open already,
    // a closed ring afterwards doesn't show that the keys failed.
    if (!wasOpen && !m_ring.isOpen()) {
        m_log.note(QStringLiteral("the shortcut didn't open the ring; opened it directly"));
        m_ring.triggerDown();
    }
}

Task<void> Gestures::releaseShortcut()
{
    const bool wasHolding = m_ring.isHolding();
    m_input.pressShortcut(false);
    co_await m_script.wait(0.1);
    // Lets go directly only if the ring was held before and still is; one that has closed or
    // turned sticky has taken the key's release.
    if (wasHolding && m_ring.isHolding())
        m_ring.triggerUp();
}

Task<void> Gestures::tapShortcut()
{
    // holdShortcut() itself waits 0.1 s, so the keys are down for about 0.18 s.
    co_await holdShortcut();
    co_await m_script.wait(0.08);
    co_await releaseShortcut();
}

Task<void> Gestures::click()
{
    m_input.post(Glide::leftDown, m_input.pointer(), 0);
    co_await m_script.wait(0.09);
    m_input.post(Glide::leftUp, m_input.pointer(), 0);
}

Task<void> Gestures::move(geo::Point target, double seconds, std::optional<int> button)
{
    // A glide of 0.4 s has 48 steps, each followed by a wait of 1/120 s. A duration that isn't
    // finite leaves the pointer where it is.
    const std::optional<int> steps = Glide::steps(seconds);
    if (!steps) {
        qCWarning(lcDemo) << "a glide of" << seconds << "seconds";
        co_return;
    }
    // The button only selects the event type; pressing and releasing it is up to the caller.
    const int type = Glide::movingType(button);
    for (const geo::Point &p : Glide::path(m_input.pointer(), target, *steps)) {
        m_input.post(type, p, button.value_or(0));
        co_await m_script.wait(1.0 / Glide::rate);
    }
}

Task<void> Gestures::type(QString text)
{
    // Typing by grapheme keeps a letter and its combining accent, or a joined emoji, in one piece.
    // A piece that can't be typed is logged, and the rest goes on.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype from = 0;
    while (graphemes.toNextBoundary() >= 0) {
        const qsizetype to = graphemes.position();
        if (!m_typing->type(text.mid(from, to - from)))
            qCDebug(lcDemo) << "could not type" << text.mid(from, to - from);
        from = to;
        co_await m_script.wait(0.07);
    }
}

Task<bool> Gestures::aim(QString chip, double hold, std::optional<int> button)
{
    const std::optional<geo::Point> point = m_ring.chipPoint(chip);
    if (!point) {
        m_log.note(QStringLiteral("no ") + chip + QStringLiteral(" among the windows"));
        co_return false;
    }
    co_await move(m_screen.toEvent(*point), 0.55, button);
    co_await m_script.wait(hold);
    co_return true;
}

Task<std::optional<geo::Point>> Gestures::itemOnRing(QString name, double seconds)
{
    // Looks before it waits, so an item already shown is returned at once and `seconds` of 0 still
    // gives one look.
    for (double waited = 0;; waited += 0.1) {
        if (const std::optional<geo::Point> point = m_ring.itemPoint(name))
            co_return point;
        if (waited >= seconds)
            co_return std::nullopt;
        co_await m_script.wait(0.1);
    }
}

Task<void> Gestures::pickItem(QString name, geo::Point rest)
{
    co_await holdShortcut();
    co_await m_script.wait(0.6);
    const std::optional<geo::Point> icon = co_await itemOnRing(name);
    if (!icon) {
        m_log.note(name + QStringLiteral(" isn't on the ring"));
        // The shortcut is let go on this path too, or its keys would stay down for the moves that
        // follow.
        co_await releaseShortcut();
        co_return;
    }
    co_await move(m_screen.toEvent(*icon), 0.4);
    // Letting go while the pointer is over the icon is what picks it, so this must follow the
    // glide and precede the way back.
    co_await releaseShortcut();
    co_await m_script.wait(0.4);
    co_await move(rest, 0.5);
    co_await m_script.wait(0.6);
}

} // namespace demo
