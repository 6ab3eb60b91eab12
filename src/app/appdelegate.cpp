/*
 * Connects the triggers, the status menu and the launcher of the windows copy to the ring, and
 * keeps them in step with the settings. The constructor builds the launcher and the trigger
 * installer; start() then runs the services, creates the menu, applies the settings, registers the
 * listeners and last acts on the arguments. Settings changes, made in this process or announced
 * over the bridge, all end in applySettings(). Outside effects go largely through the functions in
 * m_env, and terminate() takes back the dock-hiding wish at the end.
 */
#include "app/appdelegate.h"

#include "app/bridge.h"
#include "app/commandline.h"
#include "app/logging.h"
#include "app/statusmenu.h"
#include "app/trymenu.h"
#include "app/windowslauncher.h"
#include "controller/ringcontroller.h"
#include "platform/preferences.h"
#include "platform/processbus.h"
#include "platform/registry.h"
#include "ring/brand.h"
#include "ring/settings.h"
#include "settingsui/onboardingflow.h"
#include "triggers/shortcutconflicts.h"
#include "triggers/shortcutnotifications.h"

#include <QFileInfo>
#include <QUrl>

using namespace std::chrono_literals;

namespace {

// The owner name of the dock-hiding wish: the program's identifier, which is also its ring's bus name.
QString dockOwner()
{
    return QString::fromLatin1(platform::ProcessBus::ringName);
}

} // namespace

// The environment is moved into m_env first, so the body reads m_env and not the emptied
// parameter. No trigger is applied here; that waits for start().
AppDelegate::AppDelegate(RingController &ring, Environment environment, QObject *parent)
    : QObject(parent), m_ring(ring), m_env(std::move(environment))
{
    m_windows = std::make_unique<WindowsLauncher>(
        WindowsLauncher::Environment{m_env.makeWindowsCopy, m_env.activateProcess});
    TriggerInstaller::Environment triggers;
    triggers.isTrusted = m_env.isTrusted;
    triggers.timers = m_env.timers;
    triggers.later = [this](std::function<void()> action) { m_env.after(0ms, std::move(action)); };
    m_triggers = std::make_unique<TriggerInstaller>(std::move(triggers));
    // 0 is no time: the ring then goes by when it handles the trigger.
    const auto eventTime = [](quint32 time) { return time ? std::optional<quint32>(time) : std::nullopt; };
    connect(m_triggers.get(), &TriggerInstaller::triggerDown, &m_ring,
            [this, eventTime](quint32 time) { m_ring.triggerDown(eventTime(time)); });
    connect(m_triggers.get(), &TriggerInstaller::triggerUp, &m_ring,
            [this, eventTime](quint32 time) { m_ring.triggerUp(eventTime(time)); });
    // A change of the keyboard trigger updates the menu's hints, then reports a refusal twice: to
    // this process's notification center and over the bridge to the windows copy.
    connect(m_triggers.get(), &TriggerInstaller::keyboardTriggerChanged, this, [this] {
        // The menu is created in start(), so it is still null before that.
        if (m_menu)
            m_menu->refreshHints();
        if (const std::optional<ShortcutRejection> rejection = rejectionInForce()) {
            ShortcutNotifications::center().postRejected(*rejection);
            Bridge::send(Bridge::Message::shortcutRejected, Bridge::rejectionPayload(*rejection));
        }
    });
}

std::optional<ShortcutRejection> AppDelegate::rejectionInForce() const
{
    // Told only while a fallback runs in place of the stored choice; when nothing could be installed at all
    // the log line says so.
    const TriggerInstaller::KeyboardTrigger &k = m_triggers->keyboardTrigger();
    if (!k.requested || !k.refusal || !k.installed)
        return std::nullopt;
    // The label is that of the refused choice, while the last member is the shortcut running in
    // its place.
    return ShortcutRejection{k.requested->label, *k.refusal, k.installed};
}

AppDelegate::~AppDelegate()
{
    terminate();
}

// Options and addresses are handled at the very end because they can open the ring or the windows
// copy at once, and by then the menu, the triggers and the bridge listeners are in place.
void AppDelegate::start(const QStringList &arguments)
{
    m_env.migrate();
    m_env.registerDefaults();
    m_env.noteMenuBarLanguage();
    m_env.startRecentApps();
    m_env.startThumbnails();
    connect(&m_ring, &RingController::settingsRequested, this, [this] { m_windows->showSettings(SettingsTab::general); });

    StatusMenu::Actions actions;
    // Opening is put off until the menu's own handler has returned.
    actions.showRing = [this] { m_env.after(0ms, [this] { m_ring.openSticky(); }); };
    actions.showSettings = [this] { m_windows->showSettings(SettingsTab::general); };
    actions.showWelcome = [this] { m_windows->showWelcome(0); };
    actions.showAbout = [this] { m_windows->showAbout(); };
    actions.chooseShortcut = [this] { m_windows->showSettings(SettingsTab::shortcut); };
    actions.quit = [this] { m_env.quit(); };
    StatusMenu::Shortcuts shortcuts;
    shortcuts.registered = [this] { return m_triggers->registered(); };
    shortcuts.unavailable = [this] { return m_triggers->unavailable(); };
    shortcuts.conflict = [](const Shortcut &s) { return ShortcutConflicts::warning(s); };
    m_menu = std::make_unique<StatusMenu>(std::move(actions), std::move(shortcuts));
    m_env.showTray(*m_menu);

    m_env.startDisplayP3();
    // This comes after the menu is created, so a trigger change signalled from here already
    // reaches its hints.
    m_triggers->applyShortcut();
    m_triggers->applyMouseButton();
    applyDockHiding();

    connect(&platform::Preferences::standard(), &platform::Preferences::changed, this, [this] { applySettings(); });
    connect(&ShortcutNotifications::center(), &ShortcutNotifications::recording, this,
            [this](bool on) { m_triggers->setRecording(on); });
    m_env.fillMissingIcons();
    // The message carries no values. The preferences are re-read first, since the steps after it
    // would otherwise work from what this process had read before.
    Bridge::on(Bridge::Message::settingsChanged, [this](const QVariantMap &) {
        Bridge::syncPreferences();
        m_env.fillMissingIcons();
        applySettings();
    });
    Bridge::on(Bridge::Message::recordingShortcut, [this](const QVariantMap &payload) {
        // A payload without a Bool under "on" reads as false and so ends the recording.
        m_triggers->setRecording(Bridge::flag(payload, QStringLiteral("on")));
    });
    // The windows copy ended: a recording it had under way is over.
    if (auto *bus = platform::serviceIfInstalled<platform::ProcessBus>()) {
        bus->watch(QString::fromLatin1(platform::ProcessBus::windowsName), [this](bool owned) {
            // A windows copy that just appeared learns which shortcut is in force (it listens before it claims
            // its name).
            if (owned) {
                if (const std::optional<ShortcutRejection> rejection = rejectionInForce())
                    Bridge::send(Bridge::Message::shortcutRejected, Bridge::rejectionPayload(*rejection));
                return;
            }
            if (!m_triggers->isRecording())
                return;
            // The copy may have stored a new choice just before it ended, so the preferences are
            // re-read before recording is switched off.
            Bridge::syncPreferences();
            m_triggers->setRecording(false);
        });
    }
    Bridge::on(Bridge::Message::restart, [this](const QVariantMap &payload) {
        // Set before quitting, because main() looks at it once the loop has ended. An empty list
        // still asks for a restart, just without arguments; none means no restart.
        m_restart = Bridge::restartArguments(payload);
        m_env.quit();
    });
    connect(&m_ring, &RingController::opened, this, [this](bool sticky) {
        if (m_windows->isOpen())
            Bridge::send(Bridge::Message::ringOpened, {{QStringLiteral("sticky"), sticky}});
    });
    connect(&m_ring, &RingController::picked, this, [this] {
        if (m_windows->isOpen())
            Bridge::send(Bridge::Message::ringPicked);
    });
    // The handle has to be kept: requests to end the process are heard for as long as it lives.
    m_termination = m_env.onTermination([this] { m_env.quit(); });

    handleStartOptions(arguments);
    openUrls(arguments);
}

// Applies all three settings whichever of them changed; applyDockHiding() itself drops a call that
// changes nothing.
void AppDelegate::applySettings()
{
    m_triggers->applyShortcut();
    m_triggers->applyMouseButton();
    applyDockHiding();
}

void AppDelegate::applyDockHiding()
{
    const bool hide = Settings::hideDock();
    // The flag holds the wish last passed on and starts as false. With the setting off at start-up
    // nothing is sent; turned on, it is sent once, and further calls return here.
    if (hide == m_dockHiddenByUs)
        return;
    m_dockHiddenByUs = hide;
    m_env.wantDockHidden(hide, dockOwner());
}

void AppDelegate::handleStartOptions(const QStringList &arguments)
{
    if (CommandLine::has(arguments, QStringLiteral("--demo")))
        m_env.after(500ms, [this] { m_ring.openSticky(); });
    if (const auto i = CommandLine::find(arguments, QStringLiteral("--onboarding"))) {
        // With nothing after the option the step is 0; otherwise the next argument is read as a
        // number, so "--onboarding 2" asks for step 2. The option also takes precedence over the
        // check for an unfinished onboarding below.
        const std::optional<qint64> step =
            *i + 1 < arguments.size() ? CommandLine::wholeNumber(arguments[*i + 1]) : std::optional<qint64>(0);
        m_windows->showWelcome(step);
    } else if (!OnboardingFlow::isDone()) {
        m_windows->showWelcome(std::nullopt);
    }
    // "--try-action action path…": a second later, the files go to the action as if dropped on it.
    if (const auto i = CommandLine::find(arguments, QStringLiteral("--try-action")); i && *i + 2 < arguments.size()) {
        const QString action = arguments[*i + 1];
        QList<QUrl> files;
        // Everything after the action's name counts as a path, to the end of the arguments. With
        // the option at index 1 and four arguments, index 3 is the single file. Relative paths are
        // resolved now, against the current directory, and not when the timer fires.
        for (qsizetype k = *i + 2; k < arguments.size(); ++k)
            files.append(QUrl::fromLocalFile(QFileInfo(arguments[k]).absoluteFilePath()));
        m_env.after(1s, [this, action, files] {
            if (!m_env.runDropAction(action, files))
                qCWarning(lcApp) << "--try-action: no drop action named" << action;
        });
    }
    if (const auto i = CommandLine::find(arguments, QStringLiteral("--try-menu")); i && *i + 2 < arguments.size())
        TryMenu::start(m_ring, arguments[*i + 1], arguments[*i + 2], m_env.after, m_env.dismissMenu);
    // value() returns an empty string when the option is the last argument, where plain indexing
    // would go past the end.
    if (const auto i = CommandLine::find(arguments, QStringLiteral("--settings")))
        m_windows->showSettings(settingsTabNamed(arguments.value(*i + 1)));
}

void AppDelegate::openUrls(const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        const QUrl url(argument, QUrl::StrictMode);
        if (url.isValid() && url.scheme() == QLatin1String("ondrel") && url.host() == QLatin1String("ring"))
            m_ring.openSticky();
    }
}

void AppDelegate::terminate()
{
    // The destructor calls this as well, so after an earlier call the second one must do nothing.
    if (m_terminated)
        return;
    m_terminated = true;
    // The wish is withdrawn only if this object made it. The function is tested too, as calling an
    // empty std::function throws, which would end the program when it happens in the destructor.
    if (m_dockHiddenByUs && m_env.wantDockHidden) {
        m_env.wantDockHidden(false, dockOwner());
        m_dockHiddenByUs = false;
    }
}
