#pragma once

#include "system/dockdomain.h"

#include <functional>

namespace platform {
class Preferences;
}

// The "com.apple.dock" domain of our Preferences folder: "autohide" true and "autohide-delay" 1000 s hide
// the dock. No dock on Linux reads this domain, so there is nothing to restart unless the caller says so.
class PreferencesDockDomain final : public DockDomain {
public:
    explicit PreferencesDockDomain(platform::Preferences &domain, std::function<void()> restart = {});
    QList<Key> keys() const override;
    QVariant value(const QString &key) override;
    void write(const QString &key, const QVariant &value) override;
    void restart() override;

private:
    platform::Preferences &m_domain;
    std::function<void()> m_restart;
};
