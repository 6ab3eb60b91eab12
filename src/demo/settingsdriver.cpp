/*
 * Operates the Settings window on camera through pointer gestures and typed keys, not by setting
 * values on its widgets. tour() chains the steps, and each step looks up its control, glides to
 * it, clicks and waits for the window to respond. Widget lookups come first, with fallbacks to a
 * control chosen by position or to the accessibility tree. A step that finds no target leaves a
 * note and returns, so the tour goes on with the next one.
 */
#include "demo/settingsdriver.h"

#include "demo/demoinput.h"
#include "demo/gestures.h"
#include "demo/glide.h"
#include "demo/ownwindows.h"
#include "demo/scriptscope.h"
#include "demo/takelog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSlider>
#include <QWidget>

#include <algorithm>

namespace demo {

namespace {
constexpr int returnKey = 36, commandWKey = 13;
// The dock switch's label on this desktop.
const char *const dockSwitch = "Hide the dock";
} // namespace

SettingsDriver::SettingsDriver(Window window, Gestures &gestures, DemoInput &input, ScriptScope &script, TakeLog &log)
    : m_window(std::move(window)), m_gestures(gestures), m_input(input), m_script(script), m_log(log)
{
}

QWidget *SettingsDriver::window() const
{
    return OwnWindows::settingsWindow(m_window.windows());
}

Task<QWidget *> SettingsDriver::openIfClosed(QString note)
{
    if (!window()) {
        m_log.note(note);
        m_window.open();
        co_await m_script.wait(1.2);
    }
    // Asked again after the wait, since the window may have only just appeared; the result is null
    // if it still isn't there.
    co_return window();
}

void SettingsDriver::close(QWidget *window)
{
    // The close button is the window manager's, out of reach of this process's lookups: the window is
    // closed as Command-W would close it, and the keys are logged as the script gave them.
    m_log.log({{QStringLiteral("key"), commandWKey}, {QStringLiteral("down"), true}});
    m_log.log({{QStringLiteral("key"), commandWKey}, {QStringLiteral("down"), false}});
    // The keys are in the log whether or not there is a window to close.
    if (window)
        window->close();
}

void SettingsDriver::closeAll()
{
    for (QWidget *w : m_window.windows())
        if (w->isVisible() && w->windowTitle().endsWith(QLatin1String("Settings")))
            w->close();
}

Task<void> SettingsDriver::tab(QWidget *window, QString name)
{
    std::optional<geo::Point> point = OwnWindows::tabPoint(window, name);
    // When the tab strip yields no point, the accessibility tree is asked for an element of that
    // name.
    if (!point)
        point = OwnWindows::element(window, {QStringLiteral("AXRadioButton"), QStringLiteral("AXButton")}, name);
    if (!point) {
        m_log.note(QStringLiteral("6: no ") + name + QStringLiteral(" tab"));
        co_return;
    }
    co_await m_gestures.move(*point, 0.6);
    co_await m_script.wait(0.2);
    co_await m_gestures.click();
    co_await m_script.wait(1.0);
}

Task<void> SettingsDriver::choose(QWidget *window, QString label, QString value)
{
    const QList<QWidget *> popUps = OwnWindows::views<QComboBox>(window);
    QWidget *popUp = OwnWindows::view(popUps, label);
    if (!popUp) {
        // The topmost pop-up stands in for one that carries no such label.
        for (QWidget *w : popUps)
            if (!popUp || OwnWindows::frame(w).minY() < OwnWindows::frame(popUp).minY())
                popUp = w;
    }
    if (!popUp) {
        m_log.note(QStringLiteral("6: no ") + label + QStringLiteral(" pop-up"));
        co_return;
    }
    co_await m_gestures.move(OwnWindows::frame(popUp).center(), 0.6);
    co_await m_script.wait(0.2);
    co_await m_gestures.click();
    co_await m_script.wait(0.7);
    // With no menu open, the typed value and Return would go to whatever has the focus, so the
    // step ends here.
    if (!popUpOpen(true)) {
        m_log.note(QStringLiteral("6: the ") + label + QStringLiteral(" menu didn't open; nothing typed"));
        co_return;
    }
    // Typing moves the open menu's selection to the matching entry, and Return then accepts it.
    co_await m_gestures.type(value);
    co_await m_script.wait(0.5);
    m_input.pressKey(returnKey);
    co_await m_script.wait(1.0);
}

Task<void> SettingsDriver::slide(QWidget *window)
{
    auto *slider = qobject_cast<QSlider *>(OwnWindows::view(OwnWindows::views<QSlider>(window)));
    if (!slider) {
        m_log.note(QStringLiteral("6: no preview size slider"));
        co_return;
    }
    const geo::Rect f = OwnWindows::frame(slider);
    // At least 1, so a slider whose minimum equals its maximum doesn't cause a division by zero;
    // the knob is then taken to be at the left end.
    const double range = std::max(1, slider->maximum() - slider->minimum());
    // The knob's centre is taken to travel between points 10 inside each end. For a frame at x 100
    // with width 220 and a value a quarter of the way along, that is 110 + 200 * 0.25 = 160.
    const geo::Point knob(f.minX() + 10 + (f.width() - 20) * (slider->value() - slider->minimum()) / range, f.midY());
    co_await m_gestures.move(knob, 0.6);
    co_await m_script.wait(0.2);
    // The press lands where the glide ended, the move then drags the knob to 70 % of its travel (x
    // 250 in the example above), and the release must follow or the button would stay down for the
    // later steps.
    m_input.post(Glide::leftDown, m_input.pointer(), 0);
    co_await m_gestures.move({f.minX() + 10 + (f.width() - 20) * 0.7, f.midY()}, 0.9, 0);
    m_input.post(Glide::leftUp, m_input.pointer(), 0);
    co_await m_script.wait(0.8);
}

Task<void> SettingsDriver::toggleDock(QWidget *window)
{
    const QList<QWidget *> switches = OwnWindows::views<QCheckBox>(window);
    QWidget *toggle = OwnWindows::view(switches, QLatin1String(dockSwitch));
    // If no switch carries the label, the lowest one in the window is taken; only with no switch
    // at all is the accessibility tree asked.
    if (!toggle)
        for (QWidget *w : switches)
            if (!toggle || OwnWindows::frame(w).minY() > OwnWindows::frame(toggle).minY())
                toggle = w;
    std::optional<geo::Point> point;
    if (toggle)
        point = OwnWindows::frame(toggle).center();
    else
        point = OwnWindows::element(window, {QStringLiteral("AXCheckBox")}, QLatin1String(dockSwitch));
    if (!point) {
        m_log.note(QStringLiteral("6: no ") + QLatin1String(dockSwitch) + QStringLiteral(" switch"));
        co_return;
    }
    co_await m_gestures.move(*point, 0.6);
    co_await m_script.wait(0.25);
    co_await m_gestures.click();
    co_await m_script.wait(1.2);
}

Task<void> SettingsDriver::tour()
{
    QWidget *settings = window();
    if (!settings) {
        m_log.note(QStringLiteral("6: no Settings window"));
        co_return;
    }
    // Each page is opened before its controls are used. The order matters because choose() and
    // toggleDock() fall back to a control by position, which on another page could be a different
    // setting.
    co_await tab(settings, QStringLiteral("Look"));
    co_await choose(settings, QStringLiteral("Style"), QStringLiteral("Aura"));
    co_await tab(settings, QStringLiteral("Windows"));
    co_await choose(settings, QStringLiteral("Show windows as"), QStringLiteral("Column"));
    co_await slide(settings);
    co_await tab(settings, QStringLiteral("Apps"));
    co_await toggleDock(settings);
    // Closing comes last, as every step before it works on this same window pointer.
    close(settings);
    co_await m_script.wait(0.6);
}

} // namespace demo
