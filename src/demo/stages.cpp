// The main stage: the ring's settings, the appearance and desktop picture, the dock, files on the desktop and
// in Downloads, the browser's windows and a first opening of the ring (the steps are DesktopStage's), and
// what the scene stages share with it: opening an app's window and warming up the ring.
#include "demo/demorecorder.h"
#include "demo/logging.h"
#include "demo/stagefolder.h"
#include "platform/desktopdriver.h"
#include "platform/preferences.h"
#include "ring/settingskeys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUrl>
#include <QWidget>

namespace demo {

namespace {

constexpr int escapeKey = 53;

} // namespace

Task<std::optional<quint32>> DemoRecorder::openWindow(Cast::Role role, QList<QUrl> items, QString titlePrefix,
                                                     double seconds)
{
    const std::optional<Cast::Member> member = m_stage.castMember(role);
    if (!member)
        co_return std::nullopt;
    QSet<quint32> before;
    for (const platform::DesktopDriver::Window &w : m_env.desktop->windows())
        before.insert(w.id);
    if (!m_env.desktop->open(member->entryPath, items)) {
        m_takeLog.note(QStringLiteral("%1 didn't start").arg(member->name));
        co_return std::nullopt;
    }
    for (double waited = 0; waited < seconds; waited += 0.25) {
        for (const platform::DesktopDriver::Window &w : m_env.desktop->windows())
            if (!before.contains(w.id) && w.title.startsWith(titlePrefix)) {
                m_stage.journal().opened(w.id);
                co_return w.id;
            }
        co_await m_script.wait(0.25);
    }
    m_takeLog.note(QStringLiteral("no %1 window came up").arg(member->name));
    co_return std::nullopt;
}

Task<void> DemoRecorder::warmUpRing(double hold)
{
    m_env.ring->triggerDown();
    co_await m_script.wait(hold);
    m_env.ring->triggerUp();
    co_await m_script.wait(0.6);
    if (m_env.ring->isOpen())
        m_input.pressKey(escapeKey);
}

void DemoRecorder::closeOwnSettings()
{
    for (QWidget *w : m_env.windows())
        if (w->isVisible() && w->windowTitle().endsWith(QLatin1String("Settings")))
            w->close();
}

Task<void> DemoRecorder::setStage(bool dark)
{
    m_stage.resetRingSettings(true);
    m_stage.setAppearance(dark, dark ? QStringLiteral("ondrel-dark.jpg") : QStringLiteral("ondrel-light.jpg"));
    m_stage.stageDock();
    for (const QString &name : StageFolder::desktopFiles())
        m_stage.placeFile(m_stage.path(QStringLiteral("files/") + name), m_env.desktop->desktopFolder() + u'/' + name);
    const QString downloads = m_stage.path(QStringLiteral("files/Downloads"));
    for (const QString &entry : QDir(downloads).entryList(QDir::Files))
        m_stage.placeFile(downloads + u'/' + entry, m_env.desktop->downloadsFolder() + u'/' + entry);
    m_stage.quitApps({Cast::Role::viewer, Cast::Role::textEditor, Cast::Role::settings});
    m_stage.closeWindowsOf(Cast::Role::fileManager);
    co_await m_script.wait(1.5);

    // The browser: its windows closed, then one window per page at its place (the last ends in front).
    m_stage.closeWindowsOf(Cast::Role::browser);
    const geo::Rect v = m_screen.visibleArea();
    for (const StageFolder::Page &page : StageFolder::pages()) {
        const QString path = m_stage.path(QStringLiteral("pages/") + page.file);
        const QList<QUrl> items{QUrl::fromLocalFile(path)};
        const std::optional<quint32> window = co_await openWindow(Cast::Role::browser, items, QString(), 20.0);
        if (window) {
            const double left = std::trunc(v.minX() + page.x * v.width());
            const double top = std::trunc(v.minY() + page.y * v.height());
            m_env.desktop->moveResize(*window, {left, top, std::trunc(page.width * v.width()), std::trunc(page.height * v.height())});
        }
    }
    if (!m_stage.castMember(Cast::Role::browser))
        m_takeLog.note(QStringLiteral("no web browser is installed"));
    co_await m_script.wait(1.0);

    // A first opening of the ring, so the recorded ones find everything loaded.
    m_input.post(5, {v.minX() + 0.25 * v.width(), v.minY() + 0.5 * v.height()});
    co_await warmUpRing(3.0);
    co_await clearDesktop();
    co_await m_script.wait(1.0);
}

Task<void> DemoRecorder::clearStage()
{
    m_stage.quitApps({Cast::Role::viewer, Cast::Role::textEditor});
    closeOwnSettings();
    co_await m_script.wait(2.0);
    // Everything the stage and the clip changed goes back as it was (the three settings it set included).
    restoreDesktop();
}

} // namespace demo
