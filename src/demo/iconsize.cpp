// The icon-size scene: the ring as it is, Settings opened from the ring, the icon size changed from Medium
// to Extra Large in the Look page, Settings closed, and the ring again with its larger icons.
#include "demo/demorecorder.h"
#include "demo/ownwindows.h"
#include "platform/modifierflags.h"
#include "ring/settingsenums.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace demo {

namespace {
constexpr int commaKey = 43, returnKey = 36;
constexpr quint32 commandFlag = quint32(platform::Modifier::command);
} // namespace

QWidget *DemoRecorder::settingsWindow() const
{
    return OwnWindows::settingsWindow(m_env.windows());
}

Task<void> DemoRecorder::closeSettingsWindow(QWidget *window, double)
{
    // The close button is the window manager's, out of reach of this process's lookups: the window is
    // closed as Command-W would close it, and the keys are logged as the script gave them.
    m_takeLog.log({{QStringLiteral("key"), 13}, {QStringLiteral("down"), true}});
    m_takeLog.log({{QStringLiteral("key"), 13}, {QStringLiteral("down"), false}});
    if (window)
        window->close();
    co_return;
}

Task<void> DemoRecorder::performIconSize()
{
    camera(QStringLiteral("wide"), 1.0);
    const geo::Point rest = m_screen.restPoint();
    co_await m_script.wait(1.0);
    m_takeLog.progress(QStringLiteral("icon size: the ring as it is"));
    co_await toBrowser(rest);

    m_takeLog.progress(QStringLiteral("icon size: Settings"));
    co_await tapShortcut();
    co_await m_script.wait(0.7);
    m_input.pressKey(commaKey, commandFlag);
    co_await m_script.wait(1.4);
    if (!settingsWindow()) {
        m_takeLog.note(QStringLiteral("icon size: \u2318, didn't open Settings; opened it directly"));
        m_env.openSettings();
        co_await m_script.wait(1.2);
    }
    QWidget *window = settingsWindow();
    if (!window) {
        m_takeLog.note(QStringLiteral("icon size: no Settings window"));
        co_return;
    }

    // The window's centre on the screen's vertical centre line, 47.2 % of its height below its top.
    const QList<platform::ScreenInfo> screens = m_env.screens();
    const geo::Rect screen = screens.isEmpty() ? geo::Rect() : m_screen.toEvent(screens.first().frame);
    const QSize size = window->frameGeometry().size();
    const int x = int(screen.midX() - size.width() / 2.0);
    const int top = int(screen.minY() + 0.472 * screen.height() - size.height() / 2.0);
    QScreen *recording = QGuiApplication::primaryScreen();
    for (int pass = 0; pass < 4; ++pass) {
        if (window->screen() == recording && std::abs(window->frameGeometry().x() - x) <= 2)
            break;
        window->move(x, top);
        co_await m_script.wait(0.3);
    }
    if (window->screen() != recording)
        m_takeLog.note(QStringLiteral("icon size: Settings is on %1, not %2")
                 .arg(window->screen() ? window->screen()->name() : QStringLiteral("no screen"),
                      recording ? recording->name() : QStringLiteral("no screen")));
    co_await m_script.wait(0.4);

    if (const std::optional<geo::Rect> tab = co_await axFrame(m_env.ownPid, QStringLiteral("AXRadioButton"), QStringLiteral("Look"))) {
        co_await move(tab->center(), 0.6);
        co_await m_script.wait(0.2);
        co_await click();
        co_await m_script.wait(1.2);
    } else {
        m_takeLog.note(QStringLiteral("icon size: no Look tab"));
    }

    const std::optional<geo::Rect> popUp = co_await axFrame(m_env.ownPid, QStringLiteral("AXPopUpButton"), title(RingIconSize::medium));
    if (!popUp) {
        m_takeLog.note(QStringLiteral("icon size: no Icon size pop-up"));
        co_return;
    }
    co_await move(popUp->center(), 0.7);
    co_await m_script.wait(0.25);
    co_await click();
    co_await m_script.wait(0.8);
    if (m_env.popupOpen && !m_env.popupOpen()) {
        m_takeLog.note(QStringLiteral("icon size: the Icon size menu didn't open; nothing typed"));
    } else {
        co_await type(title(RingIconSize::extraLarge));
        co_await m_script.wait(0.5);
        m_input.pressKey(returnKey);
        co_await m_script.wait(1.8);
    }

    co_await closeSettingsWindow(settingsWindow(), 0.7);
    co_await m_script.wait(0.8);
    co_await move(rest, 0.6);
    co_await m_script.wait(0.4);
    m_takeLog.progress(QStringLiteral("icon size: the ring again"));
    co_await toBrowser(rest);
    co_await m_script.wait(0.4);
}

} // namespace demo
