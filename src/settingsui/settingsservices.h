#pragma once

#include "ring/ringapp.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// What the Settings window and the welcome guide ask of the rest of the system, as closures, so that tests
// and the two processes that show them can supply their own. Every empty closure falls back to the real
// service (withDefaults()).
struct SettingsServices {
    // Whether other apps' windows may be listed and acted on, and the request for it.
    std::function<bool()> accessibility;
    std::function<void()> requestAccessibility;
    // Whether window pictures may be captured, and the request for it.
    std::function<bool()> screenRecording;
    std::function<void()> requestScreenRecording;
    // The login item: whether it is on, and switching it (an error text to show, or none).
    std::function<bool()> openAtLogin;
    std::function<std::optional<QString>(bool)> setOpenAtLogin;
    // Relaunches the application with the arguments and ends this process. In the ring process:
    // OnboardingWindow::restart. The windows copy sends the bridge message "restart" with "arguments" and
    // quits.
    std::function<void(const QStringList &arguments)> restart;
    // The Shortcuts tool's listing (runs a child process; called off the main thread).
    std::function<QStringList()> shortcutNames;
    // Whether the desktop has a dock that "Hide the dock" can hide (may run a child process: called off the
    // main thread).
    std::function<bool()> hasDock;
    // Whether every Desktop can be reached in one step.
    std::function<bool()> hasDirectDesktopShortcuts;
    // The update checks, which belong to the application shell: whether they run automatically, switching
    // them, and the host they ask. No getter: the General page shows no Updates section.
    std::function<bool()> checksAutomatically;
    std::function<void(bool)> setChecksAutomatically;
    QString updateHost;
    // The version line of the General page (default: the application's version).
    std::function<QString()> versionLine;
    // Entries the look page's preview shows instead of the ring's own (the documentation's staged ring).
    std::optional<QList<RingApp>> previewApps;

    // This set with every empty closure replaced by the real service.
    SettingsServices withDefaults() const;
};
