#pragma once

#include <QHash>
#include <QString>
#include <QtGlobal>

namespace platform {

// The counts that apps announce for their launcher icons (unread mail, downloads…).
class LauncherEntries {
public:
    struct Badge {
        qint64 count = 0;
        bool countVisible = false; // the app wants the count shown
        bool operator==(const Badge &) const = default;
    };

    virtual ~LauncherEntries() = default;
    // The latest state each app announced, by desktop-file ID without ".desktop". An app whose sender has
    // left the bus has no entry. Safe from any thread.
    virtual QHash<QString, Badge> badges() const = 0;
};

} // namespace platform
