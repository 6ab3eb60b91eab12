/*
 * Plays the short clips as coroutines that alternate pointer and key gestures with timed waits,
 * which give the interface time to react before the next step. A pick from the ring is a held
 * shortcut, a lookup of the item, a move onto it and the release. Each clip cues the wide camera
 * first and brings the pointer back to the same rest point between picks. When something needed
 * can't be found, a clip leaves a note in the take's log and returns early instead of failing.
 */
#include "demo/sceneclips.h"

#include "demo/axlookup.h"
#include "demo/cameracues.h"
#include "demo/demoinput.h"
#include "demo/desktopstage.h"
#include "demo/gestures.h"
#include "demo/recordingscreen.h"
#include "demo/scriptscope.h"
#include "demo/settingsdriver.h"
#include "demo/takelog.h"
#include "platform/modifierflags.h"
#include "ring/ringitem.h"
#include "ring/settingsenums.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace demo {

namespace {
constexpr int commaKey = 43, returnKey = 36;
constexpr quint32 commandFlag = quint32(platform::Modifier::command);
} // namespace

SceneClips::SceneClips(ClipTools tools, DesktopStage &stage, SettingsDriver &settings, AxLookup &lookup)
    : m_t(tools), m_stage(stage), m_settings(settings), m_lookup(lookup)
{
}

Task<void> SceneClips::putAway()
{
    m_t.camera.cue(QStringLiteral("wide"), 1.0);
    const geo::Point rest = m_t.screen.restPoint();
    co_await m_t.script.wait(1.4);
    for (int pass = 1; pass <= 2; ++pass) {
        m_t.log.progress(QStringLiteral("put away %1").arg(pass));
        co_await m_t.gestures.holdShortcut();
        co_await m_t.script.wait(0.5);
        // The lookup runs while the shortcut is still held and after a pause, so the ring has had
        // time to appear.
        const std::optional<geo::Point> icon = co_await m_t.gestures.itemOnRing(m_stage.browserName());
        if (!icon) {
            m_t.log.note(QStringLiteral("put away %1: %2 isn't on the ring").arg(pass).arg(m_stage.browserName()));
            // The shortcut is let go before leaving, or it would stay held after the clip has
            // ended.
            co_await m_t.gestures.releaseShortcut();
            co_return;
        }
        // The icon's point comes in system geometry and has to be converted for the move; the rest
        // point is in event coordinates already.
        co_await m_t.gestures.move(m_t.screen.toEvent(*icon), 0.4);
        co_await m_t.script.wait(0.75);
        co_await m_t.gestures.releaseShortcut();
        co_await m_t.script.wait(1.7);
        co_await m_t.gestures.move(rest, 0.6);
        co_await m_t.script.wait(0.5);
    }
}

Task<void> SceneClips::desktops()
{
    m_t.camera.cue(QStringLiteral("wide"), 1.0);
    const geo::Point rest = m_t.screen.restPoint();
    co_await m_t.script.wait(1.0);
    const QString desktops = RingItem::desktops().name;
    // The round ends on Desktop 1, the one the stage leaves in front, so the clip finishes where
    // it began.
    for (const QString &title : {QStringLiteral("Desktop 2"), QStringLiteral("Desktop 3"), QStringLiteral("Desktop 1")}) {
        m_t.log.progress(QStringLiteral("to ") + title);
        co_await m_t.gestures.holdShortcut();
        co_await m_t.script.wait(0.5);
        const std::optional<geo::Point> icon = co_await m_t.gestures.itemOnRing(desktops);
        if (!icon) {
            m_t.log.note(title + QStringLiteral(": Desktops isn't on the ring"));
            co_await m_t.gestures.releaseShortcut();
            co_return;
        }
        co_await m_t.gestures.move(m_t.screen.toEvent(*icon), 0.4);
        co_await m_t.script.wait(0.8);
        // The shortcut stays held from the item to the chip: the release on the next line makes
        // the choice, so the pointer must have reached the chip by then.
        co_await m_t.gestures.aim(title, 0.7);
        co_await m_t.gestures.releaseShortcut();
        co_await m_t.script.wait(1.9);
        co_await m_t.gestures.move(rest, 0.5);
        co_await m_t.script.wait(0.4);
    }
}

Task<void> SceneClips::placeSettings(QWidget *window)
{
    // The window's centre on the screen's vertical centre line, 47.2 % of its height below its top.
    const geo::Rect screen = m_t.screen.frame();
    // The frame includes the window's decorations, so the whole window is centred, not just its
    // contents. On a screen of 1440 by 900 at the origin, a frame of 600 by 500 gets x 720 - 300 =
    // 420 and top 424.8 - 250, cut to 174.
    const QSize size = window->frameGeometry().size();
    const int x = int(screen.midX() - size.width() / 2.0);
    const int top = int(screen.minY() + 0.472 * screen.height() - size.height() / 2.0);
    QScreen *recording = QGuiApplication::primaryScreen();
    // A move is a request that the window system may carry out late or adjust, so the position is
    // read again after each wait. Being on the primary screen and within 2 of the wanted x ends
    // the loop; otherwise it gives up after four moves, 1.2 seconds in all.
    for (int pass = 0; pass < 4; ++pass) {
        if (window->screen() == recording && std::abs(window->frameGeometry().x() - x) <= 2)
            break;
        window->move(x, top);
        co_await m_t.script.wait(0.3);
    }
    if (window->screen() != recording)
        m_t.log.note(QStringLiteral("icon size: Settings is on %1, not %2")
                         .arg(window->screen() ? window->screen()->name() : QStringLiteral("no screen"),
                              recording ? recording->name() : QStringLiteral("no screen")));
}

Task<bool> SceneClips::pickIconSize()
{
    const std::optional<geo::Rect> tab = co_await m_lookup.ownFrame(QStringLiteral("AXRadioButton"), QStringLiteral("Look"));
    if (tab) {
        co_await m_t.gestures.move(tab->center(), 0.6);
        co_await m_t.script.wait(0.2);
        co_await m_t.gestures.click();
        co_await m_t.script.wait(1.2);
    } else {
        // A missing tab doesn't end the step: the pop-up can still be found if the Look page is
        // already showing.
        m_t.log.note(QStringLiteral("icon size: no Look tab"));
    }

    // The pop-up is looked up by the title of the medium size, not by a label, so this relies on
    // the stage having cleared the stored icon size beforehand.
    const std::optional<geo::Rect> popUp = co_await m_lookup.ownFrame(QStringLiteral("AXPopUpButton"), title(RingIconSize::medium));
    if (!popUp) {
        m_t.log.note(QStringLiteral("icon size: no Icon size pop-up"));
        co_return false;
    }
    co_await m_t.gestures.move(popUp->center(), 0.7);
    co_await m_t.script.wait(0.25);
    co_await m_t.gestures.click();
    co_await m_t.script.wait(0.8);
    // Typing without an open menu would send the letters to whatever has the focus. The result is
    // still true because the pop-up exists, so iconSize() goes on to close Settings and show the
    // ring again.
    if (!m_settings.popUpOpen(true)) {
        m_t.log.note(QStringLiteral("icon size: the Icon size menu didn't open; nothing typed"));
        co_return true;
    }
    co_await m_t.gestures.type(title(RingIconSize::extraLarge));
    co_await m_t.script.wait(0.5);
    m_t.input.pressKey(returnKey);
    co_await m_t.script.wait(1.8);
    co_return true;
}

Task<void> SceneClips::iconSize()
{
    m_t.camera.cue(QStringLiteral("wide"), 1.0);
    const geo::Point rest = m_t.screen.restPoint();
    co_await m_t.script.wait(1.0);
    m_t.log.progress(QStringLiteral("icon size: the ring as it is"));
    co_await m_t.gestures.pickItem(m_stage.browserName(), rest);

    m_t.log.progress(QStringLiteral("icon size: Settings"));
    co_await m_t.gestures.tapShortcut();
    co_await m_t.script.wait(0.7);
    m_t.input.pressKey(commaKey, commandFlag);
    co_await m_t.script.wait(1.4);
    // If the shortcut has brought up no window by now, this logs the note and opens Settings
    // directly; null means that this failed too.
    QWidget *window = co_await m_settings.openIfClosed(QStringLiteral("icon size: \u2318, didn't open Settings; opened it directly"));
    if (!window) {
        m_t.log.note(QStringLiteral("icon size: no Settings window"));
        co_return;
    }
    co_await placeSettings(window);
    co_await m_t.script.wait(0.4);
    // Without the pop-up the clip ends here, Settings left up as it is.
    const bool picked = co_await pickIconSize();
    if (!picked)
        co_return;

    // The window is looked up afresh, since the pointer from before the waits may no longer be
    // valid; close() accepts null.
    m_settings.close(m_settings.window());
    co_await m_t.script.wait(0.8);
    co_await m_t.gestures.move(rest, 0.6);
    co_await m_t.script.wait(0.4);
    m_t.log.progress(QStringLiteral("icon size: the ring again"));
    co_await m_t.gestures.pickItem(m_stage.browserName(), rest);
    co_await m_t.script.wait(0.4);
}

} // namespace demo
