#pragma once

#include "platform/desktoppicture.h"

#include <QDeadlineTimer>

namespace platform::x11 {

// GNOME's background setting, read with the `gsettings` tool (an argument vector, no shell) when it is
// installed, and the root window's background pixmap that desktop programs publish as _XROOTPMAP_ID.
class X11DesktopPicture final : public DesktopPicture {
public:
    std::optional<QString> file(bool dark) override;
    std::optional<QImage> rootPicture() override;

private:
    // The tool is asked at most every few seconds: the Settings preview asks on every resize.
    struct Cached {
        QString key;
        std::optional<QString> value;
        QDeadlineTimer until;
    };
    std::optional<QString> setting(const QString &key);
    QList<Cached> m_cache;
};

// The local file a GSettings text value such as 'file:///usr/share/a.jpg' names; none for anything else.
std::optional<QString> fileFromSettingValue(const QByteArray &output);

} // namespace platform::x11
