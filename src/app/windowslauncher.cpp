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
    connect(&m_limit, &QTimer::timeout, this, [this] {
        if (m_launching)
            qCWarning(lcApp) << "the windows copy did not appear within" << launchLimit.count() << "ms";
        m_launching = false;
    });
    if (auto *b = bus()) {
        b->watch(windowsName(), [this](bool owned) {
            if (owned) {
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
        if (const auto pid = bus()->ownerPid(windowsName()))
            m_env.activate(*pid);
        return;
    }
    if (m_launching)
        return;
    QStringList arguments{QStringLiteral("--windows"), what};
    if (arg)
        arguments.append(*arg);
    m_launching = m_env.start(arguments);
    if (m_launching)
        m_limit.start();
}
