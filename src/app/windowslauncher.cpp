/*
 * Routes a request for a window either to the running copy, as a bridge message followed by
 * activation, or to a new child process with the same request as arguments. Owning the bus name is
 * the sign that a copy runs. m_launching, m_starting and m_limit change together: a start sets
 * them, and the name appearing, the child ending or the limit passing clears them.
 */
#include "app/windowslauncher.h"

#include "app/logging.h"
#include "platform/processbus.h"
#include "platform/registry.h"

namespace {

platform::ProcessBus *bus()
{
    return platform::serviceIfInstalled<platform::ProcessBus>();
}

QString windowsName()
{
    return QString::fromLatin1(platform::ProcessBus::windowsName);
}

} // namespace

WindowsLauncher::WindowsLauncher(Environment environment, QObject *parent)
    : QObject(parent), m_env(std::move(environment))
{
    m_limit.setSingleShot(true);
    m_limit.setInterval(launchLimit);
    // Only the waiting ends here; the child is not stopped and may still appear later.
    connect(&m_limit, &QTimer::timeout, this, [this] {
        if (m_launching)
            qCWarning(lcApp) << "the windows copy did not appear within" << launchLimit.count() << "ms";
        m_starting = nullptr;
        m_launching = false;
    });
    if (auto *b = bus()) {
        // Losing the name needs no action, since isOpen() asks the bus anew each time.
        b->watch(windowsName(), [this](bool owned) {
            if (owned) {
                m_starting = nullptr;
                m_launching = false;
                m_limit.stop();
            }
        });
    }
}

void WindowsLauncher::showSettings(SettingsTab page)
{
    show(QStringLiteral("settings"), toRaw(page), Bridge::Message::showSettings);
}

void WindowsLauncher::showWelcome(std::optional<qint64> step)
{
    show(QStringLiteral("welcome"), step ? std::optional(QString::number(*step)) : std::nullopt, Bridge::Message::showWelcome);
}

void WindowsLauncher::showAbout()
{
    show(QStringLiteral("about"), std::nullopt, Bridge::Message::showAbout);
}

bool WindowsLauncher::isOpen() const
{
    auto *b = bus();
    return b && b->hasOwner(windowsName()).value_or(false);
}

void WindowsLauncher::show(const QString &what, const std::optional<QString> &arg, Bridge::Message message)
{
    if (isOpen()) {
        QVariantMap payload;
        if (arg)
            payload.insert(QStringLiteral("arg"), *arg);
        Bridge::send(message, payload);
        // isOpen() was true, so bus() was not null.
        if (const auto pid = bus()->ownerPid(windowsName()))
            m_env.activate(*pid);
        return;
    }
    if (m_launching)
        return;
    QStringList arguments{QStringLiteral("--windows"), what};
    if (arg)
        arguments.append(*arg);
    std::unique_ptr<platform::ChildProcess> copy = m_env.makeCopy ? m_env.makeCopy(arguments) : nullptr;
    if (!copy) {
        qCWarning(lcApp) << "no windows copy to start";
        return;
    }
    platform::ChildProcess *child = copy.release();
    child->setParent(this);
    connect(child, &platform::ChildProcess::finished, this, [this, child](const platform::ChildProcess::Result &result) {
        // A copy that did not start was logged by the runner; one that ends is no longer under way.
        if (result.ending != platform::ChildProcess::Result::Ending::failedToStart && !result.succeeded())
            qCWarning(lcApp).noquote() << "the windows copy ended:" << result.describe();
        // A child that outlived its limit may end while a newer one is starting. If A passes 10 s,
        // B starts and A then ends, A no longer equals m_starting and the wait for B goes on.
        if (child == m_starting) {
            m_starting = nullptr;
            m_launching = false;
            m_limit.stop();
        }
        child->deleteLater();
    });
    // Set before start(), so that a `finished` signal sent from within it already finds this child
    // under way.
    m_starting = child;
    m_launching = true;
    m_limit.start();
    child->start();
}
