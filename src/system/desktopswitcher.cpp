/*
 * Carries a picked Desktop tile through to a request to the desktop service. go() resolves the
 * tile to an index in a freshly read space list, pressOnceKeysAreUp() polls the modifier keys
 * through the scheduler, and show() makes the request; press() is a separate way in that plays a
 * route through show(). The object stores no target: each scheduled call carries its own, so a
 * second pick does not cancel the first.
 */
#include "system/desktopswitcher.h"

#include "platform/keyboardstate.h"
#include "platform/monotonicclock.h"
#include "platform/registry.h"
#include "platform/windowserver.h"
#include "system/logging.h"
#include "system/windowsource.h"

#include <QTimer>

DesktopSwitcher::DesktopSwitcher(Services services, QObject *parent) : QObject(parent), m_services(std::move(services))
{
    if (!m_services.nowMs)
        m_services.nowMs = platform::monotonic::milliseconds;
    if (!m_services.schedule)
        m_services.schedule = [this](int ms, std::function<void()> then) {
            // With this as the context object, Qt drops the pending call once the switcher is
            // destroyed, so the captured pointer is not used after that.
            QTimer::singleShot(ms, this, std::move(then));
        };
}

void DesktopSwitcher::go(const Desktops::Tile &tile, const QScreen *screen)
{
    go(tile, Desktops::displayID(screen));
}

void DesktopSwitcher::go(const Desktops::Tile &tile, const std::optional<QString> &displayID)
{
    const QList<Desktops::Display> displays = Desktops::displays();
    // The display as the tiles chose it: the only one, else the one of the screen.
    const Desktops::Display *display = nullptr;
    if (displays.size() == 1) {
        display = &displays.first();
    } else {
        for (const Desktops::Display &d : displays)
            if (d.id.compare(displayID.value_or(QString()), Qt::CaseInsensitive) == 0) {
                display = &d;
                break;
            }
    }
    if (!display)
        return;
    const std::optional<qsizetype> current = display->currentIndex();
    if (!current)
        return;
    qsizetype target = -1;
    for (qsizetype i = 0; i < display->spaces.size() && target < 0; ++i)
        if (display->spaces[i].id == tile.id)
            target = i;
    if (target < 0)
        target = qsizetype(tile.index); // the space list changed since the ring opened
    if (target < 0 || target >= display->spaces.size() || target == *current)
        return;
    // Checked after the early returns, so a pick that would change nothing does not ask for
    // access.
    if (!WindowSource::isTrusted()) {
        WindowSource::requestAccess();
        Desktops::missionControl();
        return;
    }
    // Fixed once and handed from poll to poll, so that polling again does not extend the wait.
    const qint64 deadline = m_services.nowMs() + giveUpMs;
    const int desktop = int(target); // on X11 the spaces are the desktops in order, from 0
    m_services.schedule(firstPollMs, [this, desktop, deadline] { pressOnceKeysAreUp(desktop, deadline); });
}

void DesktopSwitcher::pressOnceKeysAreUp(int target, qint64 deadline)
{
    auto *keyboard = platform::serviceIfInstalled<platform::KeyboardState>();
    // Without a keyboard service or a known state no key counts as held, and the request goes out
    // at the first poll.
    const platform::ModifierFlags held = keyboard ? keyboard->heldModifiers().value_or(platform::ModifierFlags()) : platform::ModifierFlags();
    if (held && m_services.nowMs() < deadline) {
        m_services.schedule(pollMs, [this, target, deadline] { pressOnceKeysAreUp(target, deadline); });
        return;
    }
    show(target);
}

void DesktopSwitcher::press(const Desktops::Route &route, int target)
{
    if (route.kind == Desktops::Route::Kind::shortcut) {
        show(target);
        return;
    }
    const int direction = route.right ? 1 : -1;
    for (int step = 1; step <= route.count; ++step) {
        // Counts back from the target so that the last step lands on it: target 5 with 3 steps
        // right shows 3, 4 and 5, at 0, 30 and 60 ms.
        const int desktop = target - direction * (route.count - step);
        if (step == 1)
            show(desktop);
        else
            m_services.schedule(stepMs * (step - 1), [this, desktop] { show(desktop); });
    }
}

void DesktopSwitcher::show(int desktop)
{
    auto *desktops = platform::serviceIfInstalled<platform::DesktopServer>();
    if (!desktops || desktop < 0 || !desktops->show(desktop))
        qCWarning(lcSystem) << "desktops: cannot ask for desktop" << desktop;
}
