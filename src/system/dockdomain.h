#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace platform {
class DesktopSettings;
class Preferences;
} // namespace platform

// The settings of the dock that hiding changes: a few keys, each with the value that keeps the dock out of
// sight. Values are property-list values (Boolean, floating-point number); an invalid QVariant is "none".
class DockDomain {
public:
    struct Key {
        QString name;
        QVariant hidden; // the value that hides the dock
    };

    virtual ~DockDomain() = default;
    // The keys that are saved, hidden and restored, in this order.
    virtual QList<Key> keys() const = 0;
    // The dock's value of the key; invalid when it has none or it cannot be read.
    virtual QVariant value(const QString &key) = 0;
    // Writes the key, or removes it (back to the dock's default) for an invalid value, and makes the write
    // reach the dock. Failures are logged.
    virtual void write(const QString &key, const QVariant &value) = 0;
    // Makes the dock take up its changed settings.
    virtual void restart() = 0;

    // Whether every key reads as its hidden value (a Boolean as a Boolean, a number as a number equal to it).
    bool isHidden();

    // The dock the desktop has: GNOME's dock extension when its schema is installed, else the dock domain
    // of our Preferences folder when that file exists; none when there is neither (nothing to hide).
    static std::unique_ptr<DockDomain> current();
};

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
