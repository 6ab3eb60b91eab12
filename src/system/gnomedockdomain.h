#pragma once

#include "system/dockdomain.h"

namespace platform {
class DesktopSettings;
}

// GNOME's dock extension ("org.gnome.shell.extensions.dash-to-dock", also the dock of Ubuntu): not fixed,
// hiding automatically and not only when windows overlap it ("intellihide" off), shown after a hover of
// 1000 s. The extension applies its settings live, so a restart does nothing.
class GnomeDockDomain final : public DockDomain {
public:
    static constexpr const char *schema = "org.gnome.shell.extensions.dash-to-dock";

    explicit GnomeDockDomain(platform::DesktopSettings &settings);
    QList<Key> keys() const override;
    QVariant value(const QString &key) override;
    void write(const QString &key, const QVariant &value) override;
    void restart() override {}

private:
    platform::DesktopSettings &m_settings;
};
