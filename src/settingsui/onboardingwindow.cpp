#include "settingsui/onboardingwindow.h"

#include "ring/appsource.h"
#include "ring/localization.h"
#include "settingsui/logging.h"
#include "settingsui/onboardingflow.h"
#include "settingsui/onboardingview.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace {

QList<QIcon> ringAppIcons()
{
    QList<QIcon> icons;
    for (const RingApp &app : AppSource::ringApps(true))
        icons.append(app.icon);
    return icons;
}

} // namespace

OnboardingWindow::OnboardingWindow(SettingsServices services, std::function<QList<QIcon>()> ringIcons, QObject *parent)
    : QObject(parent), m_services(services.withDefaults()), m_ringIcons(ringIcons ? std::move(ringIcons) : ringAppIcons)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { m_quitting = true; });
    if (qGuiApp) {
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *focus) {
            // No focus here means another program is active: the guide stays in sight above it.
            if (m_view && m_view->windowHandle())
                keepAbove(!focus || focus == m_view->windowHandle() || focus->transientParent() == m_view->windowHandle());
        });
    }
}

void OnboardingWindow::keepAbove(bool above)
{
    QWindow *window = m_view->windowHandle();
    if (window->flags().testFlag(Qt::WindowStaysOnTopHint) == above)
        return;
    // Changed on the window itself, which the window manager is told of in place; changing the widget's
    // flags would take the window down and map it again.
    window->setFlag(Qt::WindowStaysOnTopHint, above);
    m_view->overrideWindowFlags(window->flags());
}

OnboardingWindow::~OnboardingWindow()
{
    m_quitting = true;
    delete m_view.data();
}

bool OnboardingWindow::isDone()
{
    return OnboardingFlow::isDone();
}

void OnboardingWindow::show(std::optional<int> step)
{
    if (!m_view) {
        QPointer<OnboardingWindow> self(this);
        m_view = new OnboardingView(OnboardingFlow::openingStep(step), m_services, m_ringIcons(), [self] {
            if (self && self->m_view) {
                self->m_finishing = true;
                self->m_view->close();
            }
        });
        m_view->setWindowTitle(L(QStringLiteral("Welcome to Ondrel")));
        // Above ordinary windows, so the guide stays in sight while the user tries the ring.
        m_view->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
        m_view->installEventFilter(this);
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            m_view->move(area.center() - QPoint(OnboardingView::width / 2, OnboardingView::height / 2));
        }
    }
    m_view->show();
    keepAbove(true);
    m_view->raise();
    m_view->activateWindow();
}

bool OnboardingWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The type first: while the view is being destroyed it still reports events, and naming it then as an
    // OnboardingView would be a cast to what it no longer is.
    if (event->type() == QEvent::Close && watched == m_view) {
        // The close button and Done finish the guide; a close that the application makes while it quits
        // (neither from the window system nor from Done) records nothing.
        OnboardingFlow::closed(m_quitting || !(event->spontaneous() || m_finishing));
        m_finishing = false;
        QPointer<OnboardingView> closing = m_view;
        m_view = nullptr;
        QTimer::singleShot(0, this, [closing] { delete closing.data(); });
    }
    return QObject::eventFilter(watched, event);
}

void OnboardingWindow::restart(const QStringList &arguments, const Starter &starter)
{
    const QString program = QCoreApplication::applicationFilePath();
    const bool started = starter ? starter(program, arguments) : QProcess::startDetached(program, arguments);
    if (!started)
        qCWarning(lcSettingsui) << "could not start" << program << "again";
    QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
}
