/*
 * Supplies the functions through which AppDelegate reaches the real services. Each is a small
 * wrapper that looks up or calls its service when it is invoked, so building the environment
 * starts nothing. The result is returned by value, which lets the caller replace single functions
 * before handing it to the constructor.
 */
#include "app/appdelegate.h"

#include "app/logging.h"
#include "app/statusmenu.h"
#include "platform/childprocess.h"
#include "platform/registry.h"
#include "platform/terminationsignals.h"
#include "platform/windowserver.h"
#include "ring/applanguage.h"
#include "ring/migration.h"
#include "ring/recentapps.h"
#include "ring/settings.h"
#include "ring/websiteicons.h"
#include "system/displayp3windows.h"
#include "system/dockhider.h"
#include "system/windowsource.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

AppDelegate::Environment AppDelegate::standardEnvironment()
{
    Environment env;
    env.migrate = [] { Migration::run(); };
    env.registerDefaults = [] { Settings::registerDefaults(); };
    env.noteMenuBarLanguage = [] { AppLanguage::noteMenuBarLanguage(); };
    env.startRecentApps = [] { RecentApps::shared().start(); };
    // The thumbnail cache belongs to the ring process's owner of the ring, which sets this.
    env.startThumbnails = [] {};
    // The drop actions' runner belongs to the ring process's owner of the ring, which sets this.
    env.runDropAction = [](const QString &, const QList<QUrl> &) { return false; };
    env.showTray = [](StatusMenu &menu) { return menu.showInTray(); };
    env.startDisplayP3 = [] { DisplayP3Windows::start(); };
    env.fillMissingIcons = [] { RingItems::fillMissingIcons(); };
    env.wantDockHidden = [](bool hide, const QString &owner) { DockHider::want(hide, owner); };
    env.onTermination = [](std::function<void()> quit) -> std::unique_ptr<QObject> {
        // install() can return null; then nothing is connected and the caller gets an empty
        // handle. Otherwise the connection lasts as long as the returned object, which is its
        // sender.
        std::unique_ptr<platform::TerminationSignals> termination = platform::TerminationSignals::install();
        if (termination)
            QObject::connect(termination.get(), &platform::TerminationSignals::received, qApp, [quit](int) { quit(); });
        return termination;
    };
    env.isTrusted = [] { return WindowSource::isTrusted(); };
    env.timers = platform::makeMainLoopTimer;
    env.after = [](std::chrono::milliseconds delay, std::function<void()> action) {
        // With qApp as context the action runs on the main thread and is dropped if the
        // application object is gone. A delay of 0 means the next pass of the event loop, not a
        // direct call.
        QTimer::singleShot(delay, qApp, std::move(action));
    };
    env.dismissMenu = [] {
        // The result is null when no pop-up is open, and then nothing happens.
        if (QWidget *menu = QApplication::activePopupWidget())
            menu->close();
    };
    env.makeWindowsCopy = [](const QStringList &arguments) {
        // The copy is this same executable started again; the arguments are what set it apart.
        auto copy = std::make_unique<platform::ChildProcess>(QCoreApplication::applicationFilePath(), arguments);
        // Its messages belong with the ring process's own.
        copy->setOutput(platform::ChildProcess::Output::forwarded);
        return copy;
    };
    env.activateProcess = [](qint64 pid) {
        // Without a window server the request is silently dropped.
        auto *windows = platform::serviceIfInstalled<platform::WindowServer>();
        if (!windows)
            return;
        for (const auto &window : windows->windows()) {
            // Takes the first window of the process that is not minimized, in the order of the
            // list, and stops there even if activating it fails. When all its windows are
            // minimized, nothing is brought forward.
            if (window.pid == pid && !window.isMinimized) {
                if (!windows->activate(window.id))
                    qCWarning(lcApp) << "could not bring the windows copy forward";
                return;
            }
        }
    };
    env.quit = [] { QCoreApplication::quit(); };
    return env;
}
