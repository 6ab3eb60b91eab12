/*
 * Runs the process that shows the windows: command-line arguments and bridge messages end in the
 * same calls on the windows object or About. start() connects the outgoing signals and incoming
 * handlers before it shows the first window, so a change made there already finds them in place.
 * Preference changes pass through a restartable timer and leave as one message. windowLost()
 * clears up after a vanished native window and quits the application once no top-level widget is
 * visible.
 */
#include "app/windowscopy.h"

#include "app/about.h"
#include "app/bridge.h"
#include "app/commandline.h"
#include "app/logging.h"
#include "platform/preferences.h"
#include "platform/processrole.h"
#include "ring/settings.h"
#include "settingsui/windownotices.h"
#include "triggers/shortcutnotifications.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include <algorithm>

bool WindowsCopy::isRunning()
{
    return platform::processRole() == platform::ProcessRole::windows;
}

WindowsCopy::Request WindowsCopy::parse(const QStringList &arguments)
{
    Request request;
    // With `ondrel --windows welcome 2` the index is 1, so `what` is "welcome" and `arg` is "2". A
    // bare `--windows` at the end leaves the request at quit.
    const auto i = CommandLine::find(arguments, QStringLiteral("--windows"));
    if (!i || *i + 1 >= arguments.size())
        return request;
    const QString what = arguments[*i + 1];
    const std::optional<QString> arg = *i + 2 < arguments.size() ? std::optional(arguments[*i + 2]) : std::nullopt;
    if (what == QLatin1String("welcome")) {
        request.what = Request::What::welcome;
        if (arg)
            request.step = CommandLine::wholeNumber(*arg);
    } else if (what == QLatin1String("about")) {
        request.what = Request::What::about;
    } else {
        // Any other word lands here, so a misspelt one still opens Settings; without a page name
        // the lookup gets an empty string.
        request.what = Request::What::settings;
        request.page = settingsTabNamed(arg.value_or(QString()));
    }
    return request;
}

WindowsCopy::WindowsCopy(std::unique_ptr<SettingsWindows> windows, QObject *parent)
    : QObject(parent), m_windows(std::move(windows))
{
    m_changed.setSingleShot(true);
    m_changed.setInterval(settingsDebounceMs);
    connect(&m_changed, &QTimer::timeout, this, [] { Bridge::send(Bridge::Message::settingsChanged); });
}

WindowsCopy::~WindowsCopy() = default;

void WindowsCopy::listenBeforeClaiming()
{
    Bridge::on(Bridge::Message::shortcutRejected, [](const QVariantMap &payload) {
        ShortcutNotifications::center().postRejected(Bridge::rejection(payload));
    });
}

bool WindowsCopy::start(const QStringList &arguments)
{
    Settings::registerDefaults();
    // Starting a running timer begins its 150 ms anew: changes at 0, 100 and 200 ms send a single
    // message at 350 ms.
    connect(&platform::Preferences::standard(), &platform::Preferences::changed, this, [this] { m_changed.start(); });
    connect(&ShortcutNotifications::center(), &ShortcutNotifications::recording, this, [](bool on) {
        Bridge::send(Bridge::Message::recordingShortcut, {{QStringLiteral("on"), on}});
    });
    // The welcome guide's try-it step listens for these in this process.
    Bridge::on(Bridge::Message::ringOpened, [](const QVariantMap &payload) {
        WindowNotices::center().postRingOpened(Bridge::flag(payload, QStringLiteral("sticky")));
    });
    Bridge::on(Bridge::Message::ringPicked, [](const QVariantMap &) { WindowNotices::center().postRingPicked(); });
    Bridge::on(Bridge::Message::showSettings, [this](const QVariantMap &payload) {
        m_windows->showSettings(settingsTabNamed(Bridge::text(payload, QStringLiteral("arg")).value_or(QString())));
    });
    Bridge::on(Bridge::Message::showWelcome, [this](const QVariantMap &payload) {
        const auto arg = Bridge::text(payload, QStringLiteral("arg"));
        m_windows->showWelcome(arg ? CommandLine::wholeNumber(*arg) : std::nullopt);
    });
    Bridge::on(Bridge::Message::showAbout, [](const QVariantMap &) { About::show(); });

    const Request request = parse(arguments);
    if (request.what == Request::What::quit)
        return false;
    show(request);
    return true;
}

void WindowsCopy::handOver(const QStringList &arguments)
{
    // Unlike in start(), a request for nothing is simply ignored, and no handler is registered a
    // second time.
    show(parse(arguments));
}

void WindowsCopy::show(const Request &request)
{
    switch (request.what) {
    case Request::What::welcome:
        m_windows->showWelcome(request.step);
        break;
    case Request::What::about:
        About::show();
        break;
    case Request::What::settings:
        m_windows->showSettings(request.page);
        break;
    case Request::What::quit:
        break;
    }
}

void WindowsCopy::windowLost(QWindow *window)
{
    const QWidgetList widgets = QApplication::topLevelWidgets();
    // A widget without a native window has a null windowHandle() and cannot match.
    const auto lost = std::find_if(widgets.begin(), widgets.end(), [window](QWidget *w) { return w->windowHandle() == window; });
    if (lost != widgets.end()) {
        qCWarning(lcApp) << "another program destroyed the window" << (*lost)->windowTitle() << "; closing it";
        // Its owner lets it go on the close, and makes a new one when it is asked for again.
        if (!(*lost)->close())
            (*lost)->hide();
    } else {
        // No top-level widget belongs to this window, so there is nothing to close; its platform
        // resources are released instead.
        window->destroy();
    }
    // The last window closed ends the copy; one refused its close all the same.
    const QWidgetList left = QApplication::topLevelWidgets();
    // The list is fetched again because a close can delete its widget, which would leave a stale
    // pointer in `widgets`. Hidden widgets stay in the list, so visibility is what counts: a
    // window that refused to close was hidden above and does not keep the process running.
    if (std::none_of(left.begin(), left.end(), [](QWidget *w) { return w->isVisible(); })) {
        qCWarning(lcApp) << "the windows copy has no window left; ending";
        QCoreApplication::quit();
    }
}
