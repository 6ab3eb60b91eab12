/*
 * Shows the Settings and welcome windows with staged answers in place of the machine's real state.
 * A pass owns every window it shows: beginPass must come first, the returned widgets stay valid
 * until the pass ends or another begins, and without a pass the show calls return null.
 */
#include "app/docswindows.h"

#include "settingsui/onboardingflow.h"
#include "settingsui/onboardingwindow.h"
#include "settingsui/settingsservices.h"
#include "settingsui/settingswindow.h"

#include <vector>

namespace {

SettingsServices stagedServices()
{
    SettingsServices s;
    s.accessibility = [] { return true; };
    s.requestAccessibility = [] {};
    s.screenRecording = [] { return true; };
    s.requestScreenRecording = [] {};
    s.openAtLogin = [] { return false; };
    s.setOpenAtLogin = [](bool) -> std::optional<QString> { return std::nullopt; };
    s.restart = [](const QStringList &) {};
    s.shortcutNames = [] { return QStringList{}; };
    s.hasDirectDesktopShortcuts = [] { return true; };
    // The staged desktop has a dock, whatever the machine that draws the pictures has.
    s.hasDock = [] { return true; };
    s.checksAutomatically = [] { return false; };
    s.setChecksAutomatically = [](bool) {};
    return s.withDefaults();
}

} // namespace

struct DocsWindows::Pass {
    explicit Pass(const QList<RingApp> &apps)
    {
        services.previewApps = apps;
        for (const RingApp &app : apps)
            icons.append(app.icon);
    }
    // Declared before settings, whose initializer reads it.
    SettingsServices services = stagedServices();
    QList<QIcon> icons;
    SettingsWindow settings{services, RingItems::IconService{}};
    // One guide controller per step; each keeps its window until the pass ends.
    std::vector<std::unique_ptr<OnboardingWindow>> guides;
};

DocsWindows::DocsWindows() = default;
DocsWindows::~DocsWindows() = default;

QStringList DocsWindows::settingsPages() const
{
    QStringList pages;
    for (SettingsTab tab : allCases<SettingsTab>())
        pages << toRaw(tab);
    return pages;
}

int DocsWindows::welcomeSteps() const
{
    // Steps count from 0, so a last step of 3 means 4 steps.
    return OnboardingFlow::lastStep + 1;
}

void DocsWindows::beginPass(const QList<RingApp> &ringApps)
{
    // The old pass goes first, so two sets of windows never exist together.
    m_pass.reset();
    m_pass = std::make_unique<Pass>(ringApps);
}

QWidget *DocsWindows::showSettings(int page)
{
    // The page is an index into the same list settingsPages names, in the same order; anything
    // outside it gives null.
    if (!m_pass || page < 0 || page >= allCases<SettingsTab>().size())
        return nullptr;
    m_pass->settings.show(allCases<SettingsTab>()[page]);
    return m_pass->settings.window();
}

QWidget *DocsWindows::showWelcome(int step)
{
    if (!m_pass)
        return nullptr;
    // Copied so that the closure holds its own list and does not reach back into the pass.
    const QList<QIcon> icons = m_pass->icons;
    m_pass->guides.push_back(std::make_unique<OnboardingWindow>(m_pass->services, [icons] { return icons; }));
    m_pass->guides.back()->show(step);
    return m_pass->guides.back()->view();
}

void DocsWindows::endPass()
{
    m_pass.reset();
}
