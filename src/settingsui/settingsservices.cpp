/*
 * Fills the gaps in a set of services: it works on a copy, keeps the closures the caller supplied
 * and binds empty ones to the real system. Binding calls none of them, so permissions, the login
 * item and the dock are asked about only when a closure runs.
 */
#include "settingsui/settingsservices.h"

#include "platform/loginitem.h"
#include "ring/ringitems.h"
#include "settingsui/onboardingwindow.h"
#include "system/desktoproute.h"
#include "system/dockdomain.h"
#include "system/thumbnailcache.h"
#include "system/windowsource.h"

#include <QCoreApplication>

SettingsServices SettingsServices::withDefaults() const
{
    SettingsServices s = *this;
    if (!s.accessibility)
        s.accessibility = WindowSource::isTrusted;
    if (!s.requestAccessibility)
        s.requestAccessibility = WindowSource::requestAccess;
    if (!s.screenRecording)
        s.screenRecording = ThumbnailCache::hasPermission;
    if (!s.requestScreenRecording)
        s.requestScreenRecording = ThumbnailCache::requestPermission;
    if (!s.openAtLogin)
        s.openAtLogin = platform::LoginItem::isEnabled;
    // A lambda, since setEnabled() also needs the program's path, which is read at the moment of
    // switching.
    if (!s.setOpenAtLogin)
        s.setOpenAtLogin = [](bool on) {
            return platform::LoginItem::setEnabled(on, QCoreApplication::applicationFilePath());
        };
    if (!s.restart)
        s.restart = [](const QStringList &arguments) { OnboardingWindow::restart(arguments); };
    if (!s.shortcutNames)
        s.shortcutNames = RingItems::shortcutNames;
    if (!s.hasDock)
        s.hasDock = [] { return DockDomain::current() != nullptr; };
    if (!s.hasDirectDesktopShortcuts)
        s.hasDirectDesktopShortcuts = [] { return Desktops::hasDirectShortcuts(); };
    if (!s.versionLine)
        s.versionLine = [] { return QCoreApplication::applicationVersion(); };
    // checksAutomatically, setChecksAutomatically and previewApps can still be empty here, so test
    // them before use.
    return s;
}
