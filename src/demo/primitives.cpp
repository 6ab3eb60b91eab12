// The primitives the stages and clips are written in, over DemoInput's posted events: camera cues, the
// ring's shortcut held and let go, the pointer's glide, typing, aiming at a chip and the accessibility lookup
// of another process.
#include "demo/axtree.h"
#include "demo/demorecorder.h"
#include "demo/glide.h"
#include "demo/logging.h"
#include "platform/desktopdriver.h"
#include "platform/modifierflags.h"
#include "triggers/shortcut.h"

#include <QTextBoundaryFinder>
#include <QWidget>

namespace demo {

void DemoRecorder::camera(const QString &mode, double zoom)
{
    QJsonObject record{{QStringLiteral("camera"), mode}, {QStringLiteral("zoom"), zoom}};
    if (mode == QLatin1String("settings")) {
        if (QWidget *window = settingsWindow()) {
            const QList<platform::ScreenInfo> screens = m_env.screens();
            const double left = screens.isEmpty() ? 0 : screens.first().frame.minX();
            const QRect f = window->frameGeometry();
            // x is counted from the left edge of the first screen: a window at 2000 on a screen
            // that starts at 1920 is logged at 80. y is logged as it is. Without a Settings window
            // the cue goes out with no frame.
            record.insert(QStringLiteral("frame"), QJsonArray{f.x() - left, f.y(), f.width(), f.height()});
        }
    }
    m_takeLog.log(record);
}

Task<void> DemoRecorder::clearDesktop()
{
    const std::optional<Cast::Member> &files = m_stage.castMember(Cast::Role::fileManager);
    const std::optional<Cast::Member> &browser = m_stage.castMember(Cast::Role::browser);
    for (const platform::RunningApp &app : m_env.desktop->runningApps()) {
        // Apps without a regular activation policy, this process and what is hidden already are
        // passed over.
        if (app.activationPolicy != platform::ActivationPolicy::Regular || app.pid == m_env.ownPid || app.isHidden)
            continue;
        const QString id = app.bundleIdentifier.value_or(QString());
        if ((files && id == files->id) || (browser && id == browser->id))
            continue;
        if (!m_env.desktop->hide(app))
            qCDebug(lcDemo) << "could not hide" << id;
    }
    // The file manager was spared from hiding because the scene uses it, so its windows are closed
    // instead.
    m_stage.closeWindowsOf(Cast::Role::fileManager);
    co_await m_script.wait(0.8);
}

Task<void> DemoRecorder::goToDesktop(int number)
{
    if (number < 1 || number > 4) {
        qCWarning(lcDemo) << "no Desktop" << number << "to go to";
        co_return;
    }
    // The keys are logged as the shortcut of that Desktop; the switch itself is asked of the window
    // manager, which does not bind Control and a digit to its desktops.
    m_takeLog.log({{QStringLiteral("key"), 17 + number}, {QStringLiteral("down"), true}});
    m_takeLog.log({{QStringLiteral("key"), 17 + number}, {QStringLiteral("down"), false}});
    // `number` counts from 1 and the desktop driver from 0: Desktop 3 is asked for as 2.
    if (!m_env.desktop->showDesktop(number - 1))
        m_takeLog.note(QStringLiteral("Desktop %1 isn't there").arg(number));
    co_await m_script.wait(1.4);
}

// Leaves the shortcut down, so each path that follows has to reach releaseShortcut(), as
// toBrowser() does even when it finds no icon.
Task<void> DemoRecorder::holdShortcut()
{
    // Read before the press: the direct opening is meant for a ring that was closed and still is
    // 0.1 s later, not for one that was open beforehand.
    const bool wasOpen = m_env.ring->isOpen();
    m_input.pressShortcut(true);
    co_await m_script.wait(0.1);
    if (!wasOpen && !m_env.ring->isOpen()) {
        m_takeLog.note(QStringLiteral("the shortcut didn't open the ring; opened it directly"));
        m_env.ring->triggerDown();
    }
}

Task<void> DemoRecorder::releaseShortcut()
{
    // triggerUp() is called only if the ring was holding before the release and still is after it,
    // so a release the ring has noticed isn't reported twice.
    const bool wasHolding = m_env.ring->isHolding();
    m_input.pressShortcut(false);
    co_await m_script.wait(0.1);
    if (wasHolding && m_env.ring->isHolding())
        m_env.ring->triggerUp();
}

Task<void> DemoRecorder::tapShortcut()
{
    co_await holdShortcut();
    co_await m_script.wait(0.08);
    co_await releaseShortcut();
}

Task<void> DemoRecorder::click()
{
    // Presses and releases wherever the pointer is, so callers move() to the target first.
    m_input.post(Glide::leftDown, m_input.pointer(), 0);
    co_await m_script.wait(0.09);
    m_input.post(Glide::leftUp, m_input.pointer(), 0);
}

// With a `button` the events are those of a drag; the press and the release around it are left to
// the caller.
Task<void> DemoRecorder::move(geo::Point target, double seconds, std::optional<int> button)
{
    // A duration that gives no step count posts nothing, and the pointer stays where it was.
    const std::optional<int> steps = Glide::steps(seconds);
    if (!steps) {
        qCWarning(lcDemo) << "a glide of" << seconds << "seconds";
        co_return;
    }
    const int type = Glide::movingType(button);
    // The path is worked out once, from where the pointer is at the start, and one point is posted
    // per 1/rate of a second.
    for (const geo::Point &p : Glide::path(m_input.pointer(), target, *steps)) {
        m_input.post(type, p, button.value_or(0));
        co_await m_script.wait(1.0 / Glide::rate);
    }
}

// Polls until the ring has a point for the item. `name` is taken by value so that the coroutine
// keeps its own copy across the pauses.
Task<std::optional<geo::Point>> DemoRecorder::itemOnRing(QString name, double seconds)
{
    // The lookup comes before the time check, so it runs at least once, even for 0 seconds. With
    // `seconds` at 0.2 it runs at 0, 0.1 and 0.2.
    for (double waited = 0;; waited += 0.1) {
        if (const std::optional<geo::Point> point = m_env.ring->itemPoint(name))
            co_return point;
        if (waited >= seconds)
            co_return std::nullopt;
        co_await m_script.wait(0.1);
    }
}

// Picks the browser by letting go of the shortcut over its icon, so the release must come after
// the glide there and before the glide back to `rest`.
Task<void> DemoRecorder::toBrowser(geo::Point rest)
{
    co_await holdShortcut();
    co_await m_script.wait(0.6);
    const std::optional<geo::Point> icon = co_await itemOnRing(m_stage.browserName());
    if (!icon) {
        m_takeLog.note(m_stage.browserName() + QStringLiteral(" isn't on the ring"));
        co_await releaseShortcut();
        co_return;
    }
    // The ring's point is converted to event coordinates, in which the pointer moves.
    co_await move(m_screen.toEvent(*icon), 0.4);
    co_await releaseShortcut();
    co_await m_script.wait(0.4);
    co_await move(rest, 0.5);
    co_await m_script.wait(0.6);
}

// Types one grapheme at a time, so that a letter and its combining accent, or an emoji of several
// code points, arrive together. A piece that can't be typed is logged and the rest still follows.
Task<void> DemoRecorder::type(QString text)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype from = 0;
    // The finder starts at 0, so its first boundary is the end of the first grapheme: "abc" gives
    // 1, 2 and 3, then -1, which ends the loop. `from` trails one boundary behind.
    while (graphemes.toNextBoundary() >= 0) {
        const qsizetype to = graphemes.position();
        if (!m_env.input->type(text.mid(from, to - from)))
            qCDebug(lcDemo) << "could not type" << text.mid(from, to - from);
        from = to;
        co_await m_script.wait(0.07);
    }
}

// Brings the pointer to a window's chip and leaves it there; false means that no such chip was
// found and the pointer hasn't moved. A `button` makes the approach a drag.
Task<bool> DemoRecorder::aim(QString chip, double hold, std::optional<int> button)
{
    const std::optional<geo::Point> point = m_env.ring->chipPoint(chip);
    if (!point) {
        m_takeLog.note(QStringLiteral("no ") + chip + QStringLiteral(" among the windows"));
        co_return false;
    }
    co_await move(m_screen.toEvent(*point), 0.55, button);
    co_await m_script.wait(hold);
    co_return true;
}

// Finds an element's frame by role, title and subrole. No lookup function, no tree and no match
// all end alike: a note in the take's log and an empty result, which the caller must check.
Task<std::optional<geo::Rect>> DemoRecorder::axFrame(qint32 pid, QString role, std::optional<QString> title,
                                                    std::optional<QString> subrole)
{
    std::optional<geo::Rect> frame;
    if (m_env.accessibility) {
        if (pid == m_env.ownPid) {
            // This process answers in process, on the main thread, which owns its widgets.
            if (std::unique_ptr<AxTree> tree = m_env.accessibility(pid))
                frame = axSearch(*tree, {role}, title, subrole, AxLimits{14, 4000, 5.0, [c = m_env.clock] { return c->now(); }});
        } else {
            // The search works on copies and on the clock pointer, not on members of this object,
            // because the main thread goes on while the coroutine is suspended.
            auto lookup = m_env.accessibility;
            DemoClock *clock = m_env.clock;
            std::function<std::optional<geo::Rect>()> search = [lookup, pid, role, title, subrole, clock]() -> std::optional<geo::Rect> {
                // The tree is created inside the search, so it lives and ends on the thread that
                // queries it.
                std::unique_ptr<AxTree> tree = lookup(pid);
                if (!tree)
                    return std::nullopt;
                return axSearch(*tree, {role}, title, subrole, AxLimits{14, 4000, 5.0, [clock] { return clock->now(); }});
            };
            // The awaiter is a named local: GCC 12 destroys some temporaries of a co_await expression twice.
            OffThread<std::optional<geo::Rect>> offThread{*clock, m_script.scope(), std::move(search)};
            frame = co_await offThread;
        }
    }
    if (!frame)
        m_takeLog.note(QStringLiteral("Accessibility: no ") + role + u' ' + title.value_or(QString()));
    co_return frame;
}

} // namespace demo
