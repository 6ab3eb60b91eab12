#pragma once

#include "platform/desktoppicture.h"
#include "platform/desktopsettings.h"

#include <QDeadlineTimer>

namespace platform::x11 {

// GNOME's background setting, read through the desktop's settings, and the root window's background pixmap
// that desktop programs publish as _XROOTPMAP_ID.
class X11DesktopPicture final : public DesktopPicture {
public:
    explicit X11DesktopPicture(DesktopSettings &settings) : m_settings(settings) {}

    std::optional<QString> file(bool dark) override;
    std::optional<QImage> rootPicture() override;

private:
    DesktopSettings &m_settings;
    // The settings are asked at most every few seconds: the Settings preview asks on every resize.
    struct Cached {
        QString key;
        std::optional<QString> value;
        QDeadlineTimer until;
    };
    std::optional<QString> setting(const QString &key);
    QList<Cached> m_cache;
};

// The local file a GSettings text value such as 'file:///usr/share/a.jpg' names; none for anything else.
std::optional<QString> fileFromSettingValue(const QString &value);

} // namespace platform::x11
