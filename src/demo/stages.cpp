/*
 * Sets the desktop up for each part of a recording: ring settings, appearance, files, running apps
 * and windows at fixed places. A stage is a coroutine that works through DesktopStage and the
 * desktop driver and waits on the script between steps, so apps have time to follow. Windows are
 * opened one at a time through openWindow, which notes them in the journal for closing later.
 * putAway is the base of both the icon size and the Desktops stage. A missing app or Desktop is
 * noted in the take's log and the stage goes on.
 */
#include "demo/stages.h"

#include "demo/demoinput.h"
#include "demo/demoring.h"
#include "demo/desktopstage.h"
#include "demo/logging.h"
#include "demo/recordingscreen.h"
#include "demo/scriptscope.h"
#include "demo/settingsdriver.h"
#include "demo/stagefolder.h"
#include "demo/takelog.h"
#include "platform/desktopdriver.h"
#include "platform/preferences.h"
#include "ring/ringitems.h"
#include "ring/settingskeys.h"

#include <QDir>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace demo {

namespace {

constexpr int escapeKey = 53;

// The scene window's place, as fractions of the visible area.
geo::Rect sceneRect(const geo::Rect &v)
{
    // The margins are equal on both sides, 0.24 across and 0.19 down, so the window is centred. A
    // visible area at (0, 25) of 1440 by 875 gives left 345, top 191, width 748 and height 542,
    // cut to whole numbers.
    const double left = std::trunc(v.minX() + 0.24 * v.width());
    const double top = std::trunc(v.minY() + 0.19 * v.height());
    return {left, top, std::trunc(0.52 * v.width()), std::trunc(0.62 * v.height())};
}

QString scenePicture(bool dark)
{
    return dark ? QStringLiteral("hills-night.jpg") : QStringLiteral("hills-day.jpg");
}

} // namespace

Stages::Stages(Desktop desktop, DesktopStage &stage, DemoRing &ring, DemoInput &input, SettingsDriver &settings,
               ScriptScope &script, TakeLog &log, const RecordingScreen &screen)
    : m_desktop(desktop), m_stage(stage), m_ring(ring), m_input(input), m_settings(settings), m_script(script),
      m_log(log), m_screen(screen)
{
}

Task<std::optional<quint32>> Stages::openWindow(Cast::Role role, QList<QUrl> items, QString titlePrefix, double seconds)
{
    const std::optional<Cast::Member> member = m_stage.castMember(role);
    // Returned without a note, because the caller knows best what to say about a missing app.
    if (!member)
        co_return std::nullopt;
    // The IDs must be taken before the app is asked to open anything: a window counts as new only
    // when it isn't among them. It is matched by ID and title, not by its app.
    QSet<quint32> before;
    for (const platform::DesktopDriver::Window &w : m_desktop.driver.windows())
        before.insert(w.id);
    if (!m_desktop.driver.open(member->entryPath, items)) {
        m_log.note(QStringLiteral("%1 didn't start").arg(member->name));
        co_return std::nullopt;
    }
    // Looks every quarter of a second, the first time at once; 2.5 seconds make ten looks, the
    // last at 2.25.
    for (double waited = 0; waited < seconds; waited += 0.25) {
        for (const platform::DesktopDriver::Window &w : m_desktop.driver.windows())
            if (!before.contains(w.id) && w.title.startsWith(titlePrefix)) {
                // Noted as soon as it is seen, so the window is closed on restore even when the
                // stage goes no further.
                m_stage.journal().opened(w.id);
                co_return w.id;
            }
        co_await m_script.wait(0.25);
    }
    m_log.note(QStringLiteral("no %1 window came up").arg(member->name));
    co_return std::nullopt;
}

Task<void> Stages::placeWindow(Cast::Role role, QString file, geo::Rect rect, double seconds, QString missing)
{
    // Named first: a braced list inside co_await is more than some compilers can take.
    const QList<QUrl> items{QUrl::fromLocalFile(m_stage.path(file))};
    // The message is only for a role nobody fills. An app that didn't start or showed no window
    // was already noted by openWindow.
    if (const std::optional<quint32> window = co_await openWindow(role, items, QString(), seconds))
        m_desktop.driver.moveResize(*window, rect);
    else if (!missing.isEmpty() && !m_stage.castMember(role))
        m_log.note(missing);
}

// Plays one press and release of the ring's trigger. Escape follows only if the ring stayed open,
// since otherwise the key would reach whatever is in front.
Task<void> Stages::warmUpRing(double hold)
{
    m_ring.triggerDown();
    co_await m_script.wait(hold);
    m_ring.triggerUp();
    co_await m_script.wait(0.6);
    if (m_ring.isOpen())
        m_input.pressKey(escapeKey);
}

Task<void> Stages::clearDesktop()
{
    m_stage.clearDesktop(m_desktop.ownPid);
    co_await m_script.wait(0.8);
}

Task<void> Stages::goToDesktop(int number)
{
    // Desktops are counted from 1 here and in the log, but from 0 by the driver: Desktop 3 is
    // logged as key 20 and asked for as index 2.
    if (number < 1 || number > 4) {
        qCWarning(lcDemo) << "no Desktop" << number << "to go to";
        co_return;
    }
    // The keys are logged as the shortcut of that Desktop; the switch itself is asked of the window
    // manager, which does not bind Control and a digit to its desktops.
    m_log.log({{QStringLiteral("key"), 17 + number}, {QStringLiteral("down"), true}});
    m_log.log({{QStringLiteral("key"), 17 + number}, {QStringLiteral("down"), false}});
    if (!m_desktop.driver.showDesktop(number - 1))
        m_log.note(QStringLiteral("Desktop %1 isn't there").arg(number));
    co_await m_script.wait(1.4);
}

Task<void> Stages::main(bool dark)
{
    m_stage.resetRingSettings(true);
    m_stage.setAppearance(dark, dark ? QStringLiteral("ondrel-dark.jpg") : QStringLiteral("ondrel-light.jpg"));
    m_stage.stageDock();
    for (const QString &name : StageFolder::desktopFiles())
        m_stage.placeFile(m_stage.path(QStringLiteral("files/") + name), m_desktop.driver.desktopFolder() + u'/' + name);
    const QString downloads = m_stage.path(QStringLiteral("files/Downloads"));
    // Every plain file in the staged Downloads folder is placed, so samples the user added there
    // come along; the desktop gets just its two named files.
    for (const QString &entry : QDir(downloads).entryList(QDir::Files))
        m_stage.placeFile(downloads + u'/' + entry, m_desktop.driver.downloadsFolder() + u'/' + entry);
    m_stage.quitApps({Cast::Role::viewer, Cast::Role::textEditor, Cast::Role::settings});
    m_stage.closeWindowsOf(Cast::Role::fileManager);
    co_await m_script.wait(1.5);

    // The browser: its windows closed, then one window per page at its place (the last ends in front).
    m_stage.closeWindowsOf(Cast::Role::browser);
    const geo::Rect v = m_screen.visibleArea();
    for (const StageFolder::Page &page : StageFolder::pages()) {
        // Places are fractions of the visible area, offset by its corner: with an area at (0, 25)
        // of 1440 by 875, home.html goes to (720, 375) and is 662 by 437.
        const geo::Rect place(std::trunc(v.minX() + page.x * v.width()), std::trunc(v.minY() + page.y * v.height()),
                              std::trunc(page.width * v.width()), std::trunc(page.height * v.height()));
        // Each window is awaited before the next page is opened, so that openWindow can tell the
        // new one from those before it. No message is passed, as a missing browser would be noted
        // once per page; it is noted once below.
        co_await placeWindow(Cast::Role::browser, QStringLiteral("pages/") + page.file, place, 20.0, QString());
    }
    if (!m_stage.castMember(Cast::Role::browser))
        m_log.note(QStringLiteral("no web browser is installed"));
    co_await m_script.wait(1.0);

    // A first opening of the ring, so the recorded ones find everything loaded.
    m_input.post(5, {v.minX() + 0.25 * v.width(), v.minY() + 0.5 * v.height()});
    co_await warmUpRing(3.0);
    co_await clearDesktop();
    co_await m_script.wait(1.0);
}

// The counterpart of main: the files main put on the desktop are taken away again, and a single
// browser window with the quickstart page stands in the scene's place.
Task<void> Stages::putAway(bool dark)
{
    m_stage.resetRingSettings(false);
    m_stage.setAppearance(dark, scenePicture(dark));
    m_stage.stageDock();
    for (const QString &name : StageFolder::desktopFiles())
        m_stage.removeStagedFile(m_desktop.driver.desktopFolder() + u'/' + name);
    m_stage.quitApps({Cast::Role::viewer, Cast::Role::textEditor, Cast::Role::settings});
    m_stage.closeWindowsOf(Cast::Role::fileManager);

    m_stage.closeWindowsOf(Cast::Role::browser);
    co_await placeWindow(Cast::Role::browser, QStringLiteral("pages/") + StageFolder::pages()[1].file,
                         sceneRect(m_screen.visibleArea()), 20.0, QStringLiteral("no web browser is installed"));
    co_await m_script.wait(2.0);
    co_await clearDesktop();

    // The browser in front, the pointer at rest.
    m_stage.bringForward(Cast::Role::browser);
    m_input.post(5, m_screen.restPoint());
    co_await m_script.wait(1.2);
}

Task<void> Stages::iconSize(bool dark)
{
    co_await putAway(dark);
    // An empty value removes the key, so the ring runs without the user's choice; the journal
    // keeps the old value for restore. The same goes for the key below.
    m_stage.journal().setRing(QLatin1String(Settings::currentAppPickKey), {});
    m_stage.journal().setRing(QLatin1String(Settings::iconSizeKey), {});
    m_settings.closeAll();
}

Task<void> Stages::desktops(bool dark)
{
    m_stage.journal().setRing(QLatin1String(Settings::iconSizeKey), {});
    std::vector<RingItem> items = RingItems::all();
    if (std::none_of(items.cbegin(), items.cend(), [](const RingItem &i) { return i.kind == RingItem::Kind::desktops; })) {
        // Saved as it is first, so the user's list comes back whole.
        const QString key = QLatin1String(Settings::ringItemsKey);
        // This writes back the value just read, so the ring doesn't change; the call is made for
        // the copy the journal keeps. If the key was saved before, the earlier copy stays.
        m_stage.journal().setRing(key, m_desktop.settings.storedObject(key));
        items.push_back(RingItem::desktops());
        if (!RingItems::setAll(items))
            m_log.note(QStringLiteral("the Desktops item could not be put on the ring"));
    }
    m_stage.quitApps({Cast::Role::notes, Cast::Role::calendar});

    // Desktop 1: the browser, as in the put-away stage.
    co_await goToDesktop(1);
    co_await putAway(dark);
    m_stage.journal().setRing(QLatin1String(Settings::currentAppPickKey), {});
    const geo::Rect rect = sceneRect(m_screen.visibleArea());

    // Desktop 2: the viewer with the travel document; Desktop 3: the file manager showing the staged Downloads.
    co_await goToDesktop(2);
    // The file must be the one prepare wrote, hence the shared name. An app slower than the 2.5
    // seconds is noted and its window isn't moved into place.
    co_await placeWindow(Cast::Role::viewer, QStringLiteral("files/Downloads/") + StageFolder::travelDocument(), rect,
                         2.5, QStringLiteral("no document viewer is installed; Desktop 2 stays empty"));
    co_await m_script.wait(0.8);
    co_await goToDesktop(3);
    co_await placeWindow(Cast::Role::fileManager, QStringLiteral("files/Downloads"), rect, 2.5,
                         QStringLiteral("no file manager is installed; Desktop 3 stays empty"));
    co_await m_script.wait(1.2);

    // Back to Desktop 1 with the browser in front; a first opening of the ring; the pointer at rest.
    co_await goToDesktop(1);
    m_stage.bringForward(Cast::Role::browser);
    co_await m_script.wait(0.8);
    co_await warmUpRing(1.5);
    m_input.post(5, m_screen.restPoint());
    co_await m_script.wait(1.2);
}

// Puts away only what is running: the viewer, the text editor and the Settings windows. Settings
// and placed files come back through the journal's restore.
Task<void> Stages::clear()
{
    m_stage.quitApps({Cast::Role::viewer, Cast::Role::textEditor});
    m_settings.closeAll();
    co_await m_script.wait(2.0);
}

} // namespace demo
