/*
 * Keeps the choice of automatic checks in the preferences and reports that no updater is
 * available.
 */
#include "app/updater.h"

#include "platform/preferences.h"

namespace Updater {

bool isAvailable()
{
    return false;
}

bool checksAutomatically()
{
    const QVariant value = platform::Preferences::standard().storedObject(QString::fromLatin1(checksAutomaticallyKey));
    // toBool() would read a missing value as false, so only a stored Boolean counts.
    return value.typeId() == QMetaType::Bool ? value.toBool() : true;
}

void setChecksAutomatically(bool on)
{
    platform::Preferences::standard().set(QString::fromLatin1(checksAutomaticallyKey), on);
}

} // namespace Updater
