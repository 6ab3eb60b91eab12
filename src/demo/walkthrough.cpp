// The main walkthrough: seven steps through the ring (held, tapped, the middle button, the right-click
// menu, files dropped on it), the status menu and the Settings tour, and the ring once more.
#include "demo/demorecorder.h"
#include "demo/glide.h"
#include "platform/desktopdriver.h"
#include "platform/modifierflags.h"
#include "ring/localization.h"

#include <QFileInfo>
#include <QWidget>

namespace demo {

namespace {
constexpr int escapeKey = 53, returnKey = 36, commaKey = 43;
constexpr int middle = 2, left = 0;
} // namespace

Task<void> DemoRecorder::perform()
{
    const auto at = [this](double fx, double fy) {
        const geo::Rect v = m_screen.visibleArea();
        return geo::Point(v.minX() + fx * v.width(), v.minY() + fy * v.height());
    };
    const QString browser = m_stage.browserName();
    const std::optional<Cast::Member> viewer = m_stage.castMember(Cast::Role::viewer);
    const QString downloads = QFileInfo(m_env.desktop->downloadsFolder()).fileName();

    camera(QStringLiteral("wide"), 1);
    co_await m_script.wait(1.2);

    // Step 1: hold, aim at a window.
    m_takeLog.progress(QStringLiteral("step 1"));
    co_await move(at(0.30, 0.48), 0.9);
    camera(QStringLiteral("follow"), 1.7);
    co_await m_script.wait(0.4);
    co_await holdShortcut();
    co_await m_script.wait(0.45);
    if (const std::optional<geo::Point> slot = m_env.ring->itemPoint(browser)) {
        co_await move(m_screen.toEvent(*slot), 0.35);
        co_await m_script.wait(0.9);
        co_await aim(QStringLiteral("Quickstart"), 1.2);
    } else {
        m_takeLog.note(QStringLiteral("1: ") + browser + QStringLiteral(" isn't on the ring"));
    }
    co_await releaseShortcut();
    co_await m_script.wait(1.6);
    co_await clearDesktop();

    // Step 2: tap, open a file from a folder.
    m_takeLog.progress(QStringLiteral("step 2"));
    co_await move(at(0.22, 0.42), 0.7);
    co_await tapShortcut();
    co_await m_script.wait(0.6);
    if (const std::optional<geo::Point> slot = m_env.ring->itemPoint(downloads)) {
        co_await move(m_screen.toEvent(*slot), 0.45);
        co_await m_script.wait(1.0);
        if (const std::optional<geo::Point> chip = m_env.ring->chipPoint(QStringLiteral("Release notes"))) {
            co_await move(m_screen.toEvent(*chip), 0.5);
            co_await m_script.wait(0.8);
            co_await click();
            co_await m_script.wait(2.2);
        } else {
            m_takeLog.note(QStringLiteral("2: no Release notes in ") + downloads);
            m_input.pressKey(escapeKey);
            co_await m_script.wait(2.2);
        }
    } else {
        m_takeLog.note(QStringLiteral("2: ") + downloads + QStringLiteral(" isn't on the ring"));
        m_input.pressKey(escapeKey);
        co_await m_script.wait(2.2);
    }
    co_await clearDesktop();

    // Step 3: the middle mouse button.
    m_takeLog.progress(QStringLiteral("step 3"));
    camera(QStringLiteral("follow"), 1.6);
    co_await move(at(0.28, 0.58), 0.8);
    m_input.post(Glide::otherDown, m_input.pointer(), middle);
    co_await m_script.wait(0.12);
    if (!m_env.ring->isOpen())
        m_env.ring->triggerDown();
    co_await m_script.wait(0.45);
    if (const std::optional<geo::Point> slot = m_env.ring->itemPoint(browser)) {
        co_await move(m_screen.toEvent(*slot), 0.35, middle);
        co_await m_script.wait(0.8);
        co_await aim(cityName(), 1.0, middle);
        m_input.post(Glide::otherUp, m_input.pointer(), middle);
        co_await m_script.wait(0.12);
    } else {
        m_takeLog.note(QStringLiteral("3: ") + browser + QStringLiteral(" isn't on the ring"));
        m_input.post(Glide::otherUp, m_input.pointer(), middle);
        co_await m_script.wait(0.12);
    }
    if (m_env.ring->isHolding())
        m_env.ring->triggerUp();
    co_await m_script.wait(1.6);
    co_await clearDesktop();

    // Step 4: the right-click menu.
    m_takeLog.progress(QStringLiteral("step 4"));
    co_await move(at(0.26, 0.45), 0.6);
    co_await tapShortcut();
    co_await m_script.wait(0.6);
    if (const std::optional<geo::Point> slot = m_env.ring->itemPoint(browser)) {
        co_await move(m_screen.toEvent(*slot), 0.45);
        co_await m_script.wait(0.4);
        m_input.post(Glide::rightDown, m_input.pointer(), 1);
        co_await m_script.wait(0.09);
        m_input.post(Glide::rightUp, m_input.pointer(), 1);
        co_await m_script.wait(1.4);
        if (!m_env.ring->menuOpen()) {
            m_takeLog.note(QStringLiteral("4: the right-click menu didn't open"));
            m_input.pressKey(escapeKey);
            co_await m_script.wait(1.2);
        } else {
            co_await type(QStringLiteral("Show All"));
            co_await m_script.wait(0.8);
            // Return goes only to the menu it was meant for.
            if (m_env.ring->menuOpen())
                m_input.pressKey(returnKey);
            else
                m_takeLog.note(QStringLiteral("4: the menu closed before Return"));
            camera(QStringLiteral("wide"), 1);
            co_await m_script.wait(2.6);
            // A menu still up had no such item (this desktop offers no view of an app's windows): its own
            // Esc first, so that the next one closes the ring as the script means.
            if (m_env.ring->menuOpen()) {
                m_takeLog.note(QStringLiteral("4: no Show All Windows in the menu"));
                m_input.pressKey(escapeKey);
                co_await m_script.wait(0.6);
            }
            m_input.pressKey(escapeKey);
            co_await m_script.wait(1.2);
        }
    } else {
        m_takeLog.note(QStringLiteral("4: ") + browser + QStringLiteral(" isn't on the ring"));
        m_input.pressKey(escapeKey);
        co_await m_script.wait(1.2);
    }
    co_await clearDesktop();

    // Step 5: files dragged from the desktop onto the ring.
    m_takeLog.progress(QStringLiteral("step 5"));
    camera(QStringLiteral("follow"), 1.5);
    const QList<std::pair<QString, QString>> drops{
        {QStringLiteral("Wallpaper"), viewer ? viewer->name : QStringLiteral("Image Viewer")},
        {QStringLiteral("Old draft"), L(QStringLiteral("Trash"))}};
    for (const auto &[file, slotName] : drops) {
        qint32 filesPid = 0;
        if (const std::optional<Cast::Member> &fm = m_stage.castMember(Cast::Role::fileManager))
            for (const platform::RunningApp &app : m_env.desktop->runningApps())
                if (app.bundleIdentifier == fm->id) {
                    filesPid = app.pid;
                    break;
                }
        const std::optional<geo::Rect> icon = co_await axFrame(filesPid, QStringLiteral("AXImage"), file);
        if (!icon) {
            m_takeLog.note(QStringLiteral("5: ") + file + QStringLiteral(" isn't on the desktop"));
            continue;
        }
        co_await move(icon->center(), 0.8);
        co_await m_script.wait(0.3);
        m_input.post(Glide::leftDown, m_input.pointer(), left);
        const geo::Point grab = m_input.pointer();
        co_await move(grab + geo::Point(160, -70), 0.5, left);
        co_await move(m_input.pointer() + geo::Point(220, -40), 0.4, left);
        co_await tapShortcut();
        co_await m_script.wait(0.5);
        const std::optional<geo::Point> slot = m_env.ring->itemPoint(slotName);
        if (!slot) {
            m_takeLog.note(QStringLiteral("5: ") + slotName + QStringLiteral(" isn't on the ring"));
            m_input.post(Glide::leftUp, m_input.pointer(), left);
            co_await m_script.wait(2.0);
            co_await clearDesktop();
            continue;
        }
        co_await move(m_screen.toEvent(*slot), 0.5, left);
        co_await m_script.wait(0.6);
        m_input.post(Glide::leftUp, m_input.pointer(), left);
        co_await m_script.wait(2.0);
        co_await clearDesktop();
    }

    // Step 6: the status menu, then the Settings tour.
    m_takeLog.progress(QStringLiteral("step 6"));
    camera(QStringLiteral("wide"), 1);
    if (const std::optional<geo::Rect> button = m_env.statusButton ? m_env.statusButton() : std::nullopt) {
        co_await move(m_screen.toEvent(button->center()), 1.1);
        co_await m_script.wait(0.3);
        co_await click();
        co_await m_script.wait(0.9);
        if (m_env.popupOpen && m_env.popupOpen()) {
            co_await type(QStringLiteral("Settings"));
            co_await m_script.wait(0.5);
            if (m_env.popupOpen())
                m_input.pressKey(returnKey);
        } else {
            m_takeLog.note(QStringLiteral("6: the status menu didn't open; nothing typed"));
        }
        co_await m_script.wait(1.4);
        if (!settingsWindow()) {
            m_input.pressKey(commaKey, quint32(platform::Modifier::command));
            co_await m_script.wait(1.2);
        }
    }
    if (!settingsWindow()) {
        m_takeLog.note(QStringLiteral("6: Settings didn't open from the menu; opened it directly"));
        m_env.openSettings();
        co_await m_script.wait(1.2);
    }
    camera(QStringLiteral("settings"), 1);
    co_await settings();
    camera(QStringLiteral("wide"), 1);
    co_await m_script.wait(1.6);

    // Step 7: back to the ring.
    m_takeLog.progress(QStringLiteral("step 7"));
    co_await move(at(0.30, 0.52), 0.8);
    camera(QStringLiteral("follow"), 1.6);
    co_await m_script.wait(0.3);
    co_await holdShortcut();
    co_await m_script.wait(0.45);
    if (const std::optional<geo::Point> slot = m_env.ring->itemPoint(browser)) {
        co_await move(m_screen.toEvent(*slot), 0.35);
        co_await m_script.wait(0.9);
        co_await aim(QStringLiteral("Ondrel"), 1.4);
    }
    co_await releaseShortcut();
    co_await m_script.wait(1.5);
    camera(QStringLiteral("wide"), 1);
    co_await m_script.wait(1.0);
}

} // namespace demo
