// The stages of the short scenes: one browser window on a plain desktop (put-away, icon size), and three
// Desktops with a window each (Desktops).
#include "demo/demorecorder.h"
#include "demo/logging.h"
#include "demo/stagefolder.h"
#include "platform/desktopdriver.h"
#include "platform/preferences.h"
#include "ring/ringitems.h"
#include "ring/settingskeys.h"

#include <QUrl>

namespace demo {

namespace {

// The scene window's place, as fractions of the visible area.
geo::Rect sceneRect(const geo::Rect &v)
{
    const double left = std::trunc(v.minX() + 0.24 * v.width());
    const double top = std::trunc(v.minY() + 0.19 * v.height());
    return {left, top, std::trunc(0.52 * v.width()), std::trunc(0.62 * v.height())};
}

QString scenePicture(bool dark)
{
    return dark ? QStringLiteral("hills-night.jpg") : QStringLiteral("hills-day.jpg");
}

} // namespace

Task<void> DemoRecorder::setPutAwayStage(bool dark)
{
    m_stage.resetRingSettings(false);
    m_stage.setAppearance(dark, scenePicture(dark));
    m_stage.stageDock();
    for (const QString &name : StageFolder::desktopFiles())
        m_stage.removeStagedFile(m_env.desktop->desktopFolder() + u'/' + name);
    m_stage.quitApps({Cast::Role::viewer, Cast::Role::textEditor, Cast::Role::settings});
    m_stage.closeWindowsOf(Cast::Role::fileManager);

    m_stage.closeWindowsOf(Cast::Role::browser);
    // Named first: a braced list inside co_await is more than some compilers can take.
    const QList<QUrl> page{QUrl::fromLocalFile(m_stage.path(QStringLiteral("pages/") + StageFolder::pages()[1].file))};
    const std::optional<quint32> window = co_await openWindow(Cast::Role::browser, page, QString(), 20.0);
    if (window)
        m_env.desktop->moveResize(*window, sceneRect(m_screen.visibleArea()));
    else if (!m_stage.castMember(Cast::Role::browser))
        m_takeLog.note(QStringLiteral("no web browser is installed"));
    co_await m_script.wait(2.0);
    co_await clearDesktop();

    // The browser in front, the pointer at rest.
    for (const platform::RunningApp &app : m_env.desktop->runningApps())
        if (m_stage.castMember(Cast::Role::browser) && app.bundleIdentifier == m_stage.castMember(Cast::Role::browser)->id)
            m_env.desktop->activate(app);
    m_input.post(5, m_screen.restPoint());
    co_await m_script.wait(1.2);
}

Task<void> DemoRecorder::setIconSizeStage(bool dark)
{
    co_await setPutAwayStage(dark);
    m_stage.journal().setRing(QLatin1String(Settings::currentAppPickKey), {});
    m_stage.journal().setRing(QLatin1String(Settings::iconSizeKey), {});
    closeOwnSettings();
}

Task<void> DemoRecorder::setDesktopsStage(bool dark)
{
    m_stage.journal().setRing(QLatin1String(Settings::iconSizeKey), {});
    std::vector<RingItem> items = RingItems::all();
    if (std::none_of(items.cbegin(), items.cend(), [](const RingItem &i) { return i.kind == RingItem::Kind::desktops; })) {
        // Saved as it is first, so the user's list comes back whole.
        const QString key = QLatin1String(Settings::ringItemsKey);
        m_stage.journal().setRing(key, m_env.settings->storedObject(key));
        items.push_back(RingItem::desktops());
        if (!RingItems::setAll(items))
            m_takeLog.note(QStringLiteral("the Desktops item could not be put on the ring"));
    }
    m_stage.quitApps({Cast::Role::notes, Cast::Role::calendar});

    // Desktop 1: the browser, as in the put-away stage.
    co_await goToDesktop(1);
    co_await setPutAwayStage(dark);
    m_stage.journal().setRing(QLatin1String(Settings::currentAppPickKey), {});
    const geo::Rect rect = sceneRect(m_screen.visibleArea());

    // Desktop 2: the viewer with the travel document.
    co_await goToDesktop(2);
    const QString pdf = m_stage.path(QStringLiteral("files/Downloads/") + StageFolder::travelDocument());
    const QList<QUrl> document{QUrl::fromLocalFile(pdf)};
    if (const std::optional<quint32> w = co_await openWindow(Cast::Role::viewer, document, QString(), 2.5))
        m_env.desktop->moveResize(*w, rect);
    else if (!m_stage.castMember(Cast::Role::viewer))
        m_takeLog.note(QStringLiteral("no document viewer is installed; Desktop 2 stays empty"));
    co_await m_script.wait(0.8);

    // Desktop 3: the file manager showing the staged Downloads.
    co_await goToDesktop(3);
    const QString folder = m_stage.path(QStringLiteral("files/Downloads"));
    const QList<QUrl> downloads{QUrl::fromLocalFile(folder)};
    if (const std::optional<quint32> w = co_await openWindow(Cast::Role::fileManager, downloads, QString(), 2.5))
        m_env.desktop->moveResize(*w, rect);
    else if (!m_stage.castMember(Cast::Role::fileManager))
        m_takeLog.note(QStringLiteral("no file manager is installed; Desktop 3 stays empty"));
    co_await m_script.wait(1.2);

    // Back to Desktop 1 with the browser in front; a first opening of the ring; the pointer at rest.
    co_await goToDesktop(1);
    for (const platform::RunningApp &app : m_env.desktop->runningApps())
        if (m_stage.castMember(Cast::Role::browser) && app.bundleIdentifier == m_stage.castMember(Cast::Role::browser)->id)
            m_env.desktop->activate(app);
    co_await m_script.wait(0.8);
    co_await warmUpRing(1.5);
    m_input.post(5, m_screen.restPoint());
    co_await m_script.wait(1.2);
}

} // namespace demo
