/*
 * Plays the seven steps of the walkthrough as one coroutine, each awaited to its end before the
 * next begins. A step sends pointer and key input through m_t, pauses, then reads the state of the
 * ring, the menu or Settings through m_scene to learn where to go next. What can't be found
 * becomes a note, and the step winds down so that the following ones still run. play() reads the
 * browser's name into m_browser first, because several steps look it up on the ring.
 */
#include "demo/walkthrough.h"

#include "demo/axlookup.h"
#include "demo/cameracues.h"
#include "demo/demoinput.h"
#include "demo/demoring.h"
#include "demo/desktopstage.h"
#include "demo/gestures.h"
#include "demo/glide.h"
#include "demo/recordingscreen.h"
#include "demo/scriptscope.h"
#include "demo/settingsdriver.h"
#include "demo/stages.h"
#include "demo/takelog.h"
#include "platform/desktopdriver.h"
#include "platform/modifierflags.h"
#include "ring/localization.h"

#include <QFileInfo>

namespace demo {

namespace {
constexpr int escapeKey = 53, returnKey = 36, commaKey = 43;
constexpr int middle = 2, left = 0;
// What the staged city page's window title begins with.
const char *const cityPage = "Lisbon";
} // namespace

Walkthrough::Walkthrough(ClipTools tools, Scene scene) : m_t(tools), m_scene(std::move(scene)) {}

geo::Point Walkthrough::at(double fx, double fy) const
{
    // The fractions count from the visible area's own origin: with an area at (0, 25) of 1440 by
    // 875, at(0.30, 0.48) is (432, 445).
    const geo::Rect v = m_t.screen.visibleArea();
    return {v.minX() + fx * v.width(), v.minY() + fy * v.height()};
}

Task<void> Walkthrough::play()
{
    m_browser = m_scene.stage.browserName();
    m_t.camera.cue(QStringLiteral("wide"), 1);
    co_await m_t.script.wait(1.2);

    // Steps 1 and 7 aim at a window of the browser (their aims named first: a braced list inside co_await is
    // more than some compilers can take); steps 1 to 4 leave the desktop cleared.
    const Aim first{1, at(0.30, 0.48), 0.9, 1.7, 0.4, QStringLiteral("Quickstart"), 1.2, 1.6};
    // The body is only created here. A Task doesn't run until it is awaited, so its first action
    // comes after step() has logged the step's number.
    co_await step(1, aimAtWindow(first), true);
    co_await step(2, openFromFolder(), true);
    co_await step(3, middleButton(), true);
    co_await step(4, rightClickMenu(), true);
    // dropFiles() clears the desktop itself after each file it drags, so step() is told not to.
    co_await step(5, dropFiles(), false);
    co_await step(6, statusMenu(), false);
    const Aim last{7, at(0.30, 0.52), 0.8, 1.6, 0.3, QStringLiteral("Ondrel"), 1.4, 1.5};
    co_await step(7, aimAtWindow(last), false);
    m_t.camera.cue(QStringLiteral("wide"), 1);
    co_await m_t.script.wait(1.0);
}

Task<void> Walkthrough::step(int number, Task<void> body, bool clear)
{
    m_t.log.progress(QStringLiteral("step %1").arg(number));
    co_await std::move(body);
    if (clear)
        co_await m_scene.stages.clearDesktop();
}

// Keeps the shortcut held from the opening of the ring to the final release: the pointer goes to
// the browser's item first, then to the window's chip, and letting go makes the choice.
Task<void> Walkthrough::aimAtWindow(Aim aim)
{
    co_await m_t.gestures.move(aim.start, aim.glide);
    m_t.camera.cue(QStringLiteral("follow"), aim.zoom);
    co_await m_t.script.wait(aim.settle);
    co_await m_t.gestures.holdShortcut();
    co_await m_t.script.wait(0.45);
    if (const std::optional<geo::Point> slot = m_scene.ring.itemPoint(m_browser)) {
        // Points from the ring go through toEvent() before a move; those from at() are passed as
        // they are.
        co_await m_t.gestures.move(m_t.screen.toEvent(*slot), 0.35);
        co_await m_t.script.wait(0.9);
        co_await m_t.gestures.aim(aim.chip, aim.hold);
    } else {
        m_t.log.note(QStringLiteral("%1: ").arg(aim.step) + m_browser + QStringLiteral(" isn't on the ring"));
    }
    // Outside the branches, so the shortcut is also let go when the browser wasn't on the ring.
    co_await m_t.gestures.releaseShortcut();
    co_await m_t.script.wait(aim.after);
}

// On true the ring was opened by a tap and the pointer is on the item, ready for a click. On false
// the note is written, Esc sent and `giveUp` seconds waited, so the caller only has to return.
// `step` serves just to number the note.
Task<bool> Walkthrough::tapOnto(int step, geo::Point start, double glide, QString item, double giveUp)
{
    co_await m_t.gestures.move(start, glide);
    co_await m_t.gestures.tapShortcut();
    co_await m_t.script.wait(0.6);
    const std::optional<geo::Point> slot = m_scene.ring.itemPoint(item);
    if (!slot) {
        m_t.log.note(QStringLiteral("%1: ").arg(step) + item + QStringLiteral(" isn't on the ring"));
        m_t.input.pressKey(escapeKey);
        co_await m_t.script.wait(giveUp);
        co_return false;
    }
    co_await m_t.gestures.move(m_t.screen.toEvent(*slot), 0.45);
    co_return true;
}

// Tap, then open a file from a folder's fan.
Task<void> Walkthrough::openFromFolder()
{
    // The ring's item is looked up by the last part of the path, so a folder "/a/Downloads" is
    // sought as "Downloads".
    const QString downloads = QFileInfo(m_scene.desktop.downloadsFolder()).fileName();
    const bool there = co_await tapOnto(2, at(0.22, 0.42), 0.7, downloads, 2.2);
    if (!there)
        co_return;
    // The fan needs time to come up before its chip can be looked for.
    co_await m_t.script.wait(1.0);
    if (const std::optional<geo::Point> chip = m_scene.ring.chipPoint(QStringLiteral("Release notes"))) {
        co_await m_t.gestures.move(m_t.screen.toEvent(*chip), 0.5);
        co_await m_t.script.wait(0.8);
        co_await m_t.gestures.click();
    } else {
        m_t.log.note(QStringLiteral("2: no Release notes in ") + downloads);
        m_t.input.pressKey(escapeKey);
    }
    co_await m_t.script.wait(2.2);
}

Task<void> Walkthrough::middleButton()
{
    m_t.camera.cue(QStringLiteral("follow"), 1.6);
    co_await m_t.gestures.move(at(0.28, 0.58), 0.8);
    // The button stays down from here to the otherUp below, and the moves in between pass it along
    // so that they count as drags.
    m_t.input.post(Glide::otherDown, m_t.input.pointer(), middle);
    co_await m_t.script.wait(0.12);
    // If the press hasn't opened the ring after 0.12 seconds, the ring is triggered directly;
    // asking first avoids triggering it twice.
    if (!m_scene.ring.isOpen())
        m_scene.ring.triggerDown();
    co_await m_t.script.wait(0.45);
    if (const std::optional<geo::Point> slot = m_scene.ring.itemPoint(m_browser)) {
        co_await m_t.gestures.move(m_t.screen.toEvent(*slot), 0.35, middle);
        co_await m_t.script.wait(0.8);
        co_await m_t.gestures.aim(QLatin1String(cityPage), 1.0, middle);
    } else {
        m_t.log.note(QStringLiteral("3: ") + m_browser + QStringLiteral(" isn't on the ring"));
    }
    // Also reached when the browser wasn't found, so the button never stays pressed after this
    // step.
    m_t.input.post(Glide::otherUp, m_t.input.pointer(), middle);
    co_await m_t.script.wait(0.12);
    // The counterpart of the direct trigger above: a ring that still counts as held after the
    // button came up is released by hand.
    if (m_scene.ring.isHolding())
        m_scene.ring.triggerUp();
    co_await m_t.script.wait(1.6);
}

Task<void> Walkthrough::rightClickMenu()
{
    const bool there = co_await tapOnto(4, at(0.26, 0.45), 0.6, m_browser, 1.2);
    if (!there)
        co_return;
    co_await m_t.script.wait(0.4);
    m_t.input.post(Glide::rightDown, m_t.input.pointer(), 1);
    co_await m_t.script.wait(0.09);
    m_t.input.post(Glide::rightUp, m_t.input.pointer(), 1);
    co_await m_t.script.wait(1.4);
    // Text typed without an open menu would go to whatever has the keyboard, so the step ends here
    // instead.
    if (!m_scene.ring.menuOpen()) {
        m_t.log.note(QStringLiteral("4: the right-click menu didn't open"));
        m_t.input.pressKey(escapeKey);
        co_await m_t.script.wait(1.2);
        co_return;
    }
    co_await m_t.gestures.type(QStringLiteral("Show All"));
    co_await m_t.script.wait(0.8);
    // Return goes only to the menu it was meant for.
    if (m_scene.ring.menuOpen())
        m_t.input.pressKey(returnKey);
    else
        m_t.log.note(QStringLiteral("4: the menu closed before Return"));
    m_t.camera.cue(QStringLiteral("wide"), 1);
    co_await m_t.script.wait(2.6);
    // A menu still up had no such item (this desktop offers no view of an app's windows): its own Esc first,
    // so that the next one closes the ring as the script means.
    if (m_scene.ring.menuOpen()) {
        m_t.log.note(QStringLiteral("4: no Show All Windows in the menu"));
        m_t.input.pressKey(escapeKey);
        co_await m_t.script.wait(0.6);
    }
    // Sent whether or not the menu needed its own Esc; this one is for the ring.
    m_t.input.pressKey(escapeKey);
    co_await m_t.script.wait(1.2);
}

// Files dragged from the desktop onto the ring's items.
Task<void> Walkthrough::dropFiles()
{
    m_t.camera.cue(QStringLiteral("follow"), 1.5);
    const std::optional<Cast::Member> viewer = m_scene.stage.castMember(Cast::Role::viewer);
    // Each pair is a file on the desktop and the ring item it is dropped on. The viewer goes by
    // the name of the app cast for it, with a fixed name when there is none, and the Trash by its
    // localized label.
    const QList<std::pair<QString, QString>> drops{
        {QStringLiteral("Wallpaper"), viewer ? viewer->name : QStringLiteral("Image Viewer")},
        {QStringLiteral("Old draft"), L(QStringLiteral("Trash"))}};
    for (const auto &[file, slotName] : drops) {
        // Found anew for each file. It stays 0 when no app is cast as the file manager or none of
        // the running apps has its identifier.
        qint32 filesPid = 0;
        if (const std::optional<Cast::Member> fm = m_scene.stage.castMember(Cast::Role::fileManager))
            for (const platform::RunningApp &app : m_scene.desktop.runningApps())
                if (app.bundleIdentifier == fm->id) {
                    filesPid = app.pid;
                    break;
                }
        const std::optional<geo::Rect> icon = co_await m_scene.lookup.frame(filesPid, QStringLiteral("AXImage"), file);
        if (!icon) {
            m_t.log.note(QStringLiteral("5: ") + file + QStringLiteral(" isn't on the desktop"));
            // Nothing has been pressed yet, so there is no button to release and no desktop to
            // clear before the next file.
            continue;
        }
        co_await m_t.gestures.move(icon->center(), 0.8);
        co_await m_t.script.wait(0.3);
        m_t.input.post(Glide::leftDown, m_t.input.pointer(), left);
        const geo::Point grab = m_t.input.pointer();
        // The drag gets under way before the ring opens. From a grab at (100, 300) the first move
        // ends at (260, 230), and the second, counted from there, at (480, 190).
        co_await m_t.gestures.move(grab + geo::Point(160, -70), 0.5, left);
        co_await m_t.gestures.move(m_t.input.pointer() + geo::Point(220, -40), 0.4, left);
        // The left button is still down during the tap, so the ring opens with the file in hand.
        co_await m_t.gestures.tapShortcut();
        co_await m_t.script.wait(0.5);
        const std::optional<geo::Point> slot = m_scene.ring.itemPoint(slotName);
        if (slot) {
            co_await m_t.gestures.move(m_t.screen.toEvent(*slot), 0.5, left);
            co_await m_t.script.wait(0.6);
        } else {
            m_t.log.note(QStringLiteral("5: ") + slotName + QStringLiteral(" isn't on the ring"));
        }
        // Comes after both branches: without an item the file is let go where the drag stands, and
        // the next file starts with the button up.
        m_t.input.post(Glide::leftUp, m_t.input.pointer(), left);
        co_await m_t.script.wait(2.0);
        // Done inside the loop, so the next file's icon is in view before it is looked up and
        // grabbed.
        co_await m_scene.stages.clearDesktop();
    }
}

// The status menu, then the Settings tour.
Task<void> Walkthrough::statusMenu()
{
    m_t.camera.cue(QStringLiteral("wide"), 1);
    // An unset statusButton and a button that can't be found both give nullopt; the menu part is
    // then skipped and Settings is opened directly below.
    if (const std::optional<geo::Rect> button = m_scene.statusButton ? m_scene.statusButton() : std::nullopt) {
        co_await m_t.gestures.move(m_t.screen.toEvent(button->center()), 1.1);
        co_await m_t.script.wait(0.3);
        co_await m_t.gestures.click();
        co_await m_t.script.wait(0.9);
        if (m_scene.settings.popUpOpen(false)) {
            co_await m_t.gestures.type(QStringLiteral("Settings"));
            co_await m_t.script.wait(0.5);
            // Asked again because the menu may have closed during the typing and the pause, and
            // Return would then go elsewhere.
            if (m_scene.settings.popUpOpen(false))
                m_t.input.pressKey(returnKey);
        } else {
            m_t.log.note(QStringLiteral("6: the status menu didn't open; nothing typed"));
        }
        co_await m_t.script.wait(1.4);
        // With no Settings window after the menu, its keyboard shortcut is tried before the direct
        // opening.
        if (!m_scene.settings.window()) {
            m_t.input.pressKey(commaKey, quint32(platform::Modifier::command));
            co_await m_t.script.wait(1.2);
        }
    }
    // Every path comes through here, with or without a status button, before the tour starts.
    co_await m_scene.settings.openIfClosed(QStringLiteral("6: Settings didn't open from the menu; opened it directly"));
    m_t.camera.cue(QStringLiteral("settings"), 1);
    co_await m_scene.settings.tour();
    m_t.camera.cue(QStringLiteral("wide"), 1);
    co_await m_t.script.wait(1.6);
}

} // namespace demo
