#include "app/settingswindows.h"

#include "app/about.h"
#include "app/bridge.h"
#include "settingsui/onboardingflow.h"
#include "settingsui/settingsandguide.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

class WindowsCopySettings final : public SettingsWindows {
public:
    explicit WindowsCopySettings(const SettingsServices &services) : m_windows(services) {}

    void showSettings(SettingsTab page) override { m_windows.showSettings(page); }
    void showWelcome(std::optional<qint64> step) override
    {
        m_windows.showWelcome(step ? std::optional<int>(OnboardingFlow::clamped(*step)) : std::nullopt);
    }
    void closeSettings() override { m_windows.closeSettings(); }

private:
    SettingsAndGuide m_windows;
};

void restartThroughTheRing(const QStringList &arguments)
{
    // The ring process checks that the sender owns one of our names, so the name stays ours until this copy
    // ends, at once; the new ring process is far from showing anything by then.
    Bridge::send(Bridge::Message::restart, {{QStringLiteral("arguments"), arguments}});
    QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
}

} // namespace

std::unique_ptr<SettingsWindows> makeSettingsWindows()
{
    SettingsServices services;
    services.restart = restartThroughTheRing;
    services.versionLine = [] { return About::versionLine(About::version(), About::buildDate()); };
    return std::make_unique<WindowsCopySettings>(services);
}
