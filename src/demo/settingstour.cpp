// The Settings tour of the walkthrough: the Look page's style, the Windows page's layout and preview size,
// the Apps page's dock switch, then the window closed; each control found in the window's widgets or its
// accessibility tree and worked with the pointer and the keys.
#include "demo/demorecorder.h"
#include "demo/glide.h"
#include "demo/ownwindows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSlider>
#include <QWidget>

namespace demo {

namespace {
constexpr int returnKey = 36;
// The dock switch's label on this desktop.
const char *const dockSwitch = "Hide the dock";
} // namespace

// The label is looked for among the window's widgets first and in its accessibility tree only
// after that. A tab found in neither place is noted and nothing is clicked, and the caller goes on
// with the next step. The name is taken by value so that it stays alive while the coroutine is
// suspended; the window is a plain pointer and must outlive the waits.
Task<void> DemoRecorder::tab(QWidget *window, QString name)
{
    std::optional<geo::Point> point = OwnWindows::tabPoint(window, name);
    if (!point)
        point = OwnWindows::element(window, {QStringLiteral("AXRadioButton"), QStringLiteral("AXButton")}, name);
    if (!point) {
        m_takeLog.note(QStringLiteral("6: no ") + name + QStringLiteral(" tab"));
        co_return;
    }
    co_await move(*point, 0.6);
    co_await m_script.wait(0.2);
    co_await click();
    // The page needs this time to show, because the next step looks its controls up in the window
    // at once.
    co_await m_script.wait(1.0);
}

Task<void> DemoRecorder::choose(QWidget *window, QString label, QString value)
{
    const QList<QWidget *> popUps = OwnWindows::views<QComboBox>(window);
    QWidget *popUp = OwnWindows::view(popUps, label);
    // The smallest minY wins, and on a tie the first one found: tops at 120, 80 and 80 give the
    // second pop-up.
    if (!popUp) {
        // The topmost pop-up stands in for one that carries no such label.
        for (QWidget *w : popUps)
            if (!popUp || OwnWindows::frame(w).minY() < OwnWindows::frame(popUp).minY())
                popUp = w;
    }
    if (!popUp) {
        m_takeLog.note(QStringLiteral("6: no ") + label + QStringLiteral(" pop-up"));
        co_return;
    }
    co_await move(OwnWindows::frame(popUp).center(), 0.6);
    co_await m_script.wait(0.2);
    co_await click();
    co_await m_script.wait(0.7);
    // Without an open menu the value and Return would go to whatever has the keys, so nothing is
    // typed. Where no popupOpen function was given, the menu is taken to be up.
    if (m_env.popupOpen && !m_env.popupOpen()) {
        m_takeLog.note(QStringLiteral("6: the ") + label + QStringLiteral(" menu didn't open; nothing typed"));
        co_return;
    }
    co_await type(value);
    co_await m_script.wait(0.5);
    // Typing only moves the menu's selection to the value; Return picks it and closes the menu.
    m_input.pressKey(returnKey);
    co_await m_script.wait(1.0);
}

// Each tab is opened before its controls are looked up. Only a missing window ends the tour; a
// missing control is noted and the rest still runs, closing included.
Task<void> DemoRecorder::settings()
{
    QWidget *window = settingsWindow();
    if (!window) {
        m_takeLog.note(QStringLiteral("6: no Settings window"));
        co_return;
    }
    co_await tab(window, QStringLiteral("Look"));
    co_await choose(window, QStringLiteral("Style"), QStringLiteral("Aura"));
    co_await tab(window, QStringLiteral("Windows"));
    co_await choose(window, QStringLiteral("Show windows as"), QStringLiteral("Column"));

    if (auto *slider = qobject_cast<QSlider *>(OwnWindows::view(OwnWindows::views<QSlider>(window)))) {
        const geo::Rect f = OwnWindows::frame(slider);
        // At least 1, so a slider whose ends are equal doesn't divide by zero below.
        const double range = std::max(1, slider->maximum() - slider->minimum());
        // The knob's travel is taken to start 10 in from either end. A slider at x 100, 220 wide,
        // running from 0 to 100 and standing at 25, has its knob at 100 + 10 + 200 * 0.25 = 160;
        // the drag below ends at 110 + 200 * 0.7 = 250.
        const geo::Point knob(f.minX() + 10 + (f.width() - 20) * (slider->value() - slider->minimum()) / range, f.midY());
        co_await move(knob, 0.6);
        co_await m_script.wait(0.2);
        // Press and release are both posted where the pointer is at that moment, so the move
        // between them is a drag.
        m_input.post(Glide::leftDown, m_input.pointer(), 0);
        co_await move({f.minX() + 10 + (f.width() - 20) * 0.7, f.midY()}, 0.9, 0);
        m_input.post(Glide::leftUp, m_input.pointer(), 0);
        co_await m_script.wait(0.8);
    } else {
        m_takeLog.note(QStringLiteral("6: no preview size slider"));
    }

    co_await tab(window, QStringLiteral("Apps"));
    const QList<QWidget *> switches = OwnWindows::views<QCheckBox>(window);
    QWidget *toggle = OwnWindows::view(switches, QLatin1String(dockSwitch));
    // With no such label the lowest check box is taken. The accessibility tree is asked only when
    // no check box was found among the widgets.
    if (!toggle)
        for (QWidget *w : switches)
            if (!toggle || OwnWindows::frame(w).minY() > OwnWindows::frame(toggle).minY())
                toggle = w;
    std::optional<geo::Point> point;
    if (toggle)
        point = OwnWindows::frame(toggle).center();
    else
        point = OwnWindows::element(window, {QStringLiteral("AXCheckBox")}, QLatin1String(dockSwitch));
    if (point) {
        co_await move(*point, 0.6);
        co_await m_script.wait(0.25);
        co_await click();
        co_await m_script.wait(1.2);
    } else {
        m_takeLog.note(QStringLiteral("6: no ") + QLatin1String(dockSwitch) + QStringLiteral(" switch"));
    }

    co_await closeSettingsWindow(window, 0.7);
    co_await m_script.wait(0.6);
}

} // namespace demo
