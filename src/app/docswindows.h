#pragma once

#include "docs/ownwindows.h"

#include <memory>

// The Settings window and the welcome guide, opened in this process for the documentation run's pictures,
// over services that answer as a fully set up system does (every permission granted) and change nothing.
class DocsWindows final : public OwnWindows {
public:
    DocsWindows();
    ~DocsWindows() override;

    QStringList settingsPages() const override;
    int welcomeSteps() const override;
    void beginPass(const QList<RingApp> &ringApps) override;
    QWidget *showSettings(int page) override;
    QWidget *showWelcome(int step) override;
    void endPass() override;

private:
    struct Pass;
    std::unique_ptr<Pass> m_pass;
};
