#pragma once

#include "platform/fake/fakesymbolichotkeys.h"
#include "platform/fake/fakeworkspace.h"
#include "platform/preferences.h"
#include "platform/registry.h"
#include "ring/settings.h"
#include "settingsui/settingsservices.h"
#include "temphome.h"

#include <QStringList>

#include <memory>

// A fresh home with the defaults registered, an empty workspace, and services that answer from fields the
// test sets and record what was asked of them.
struct SettingsFixture {
    TempHome home;
    platform::ScopedService<platform::Workspace> workspace{std::make_unique<platform::FakeWorkspace>()};
    platform::ScopedService<platform::SymbolicHotKeys> hotKeys{std::make_unique<platform::FakeSymbolicHotKeys>()};
    bool accessibility = true;
    bool screenRecording = true;
    bool hasDock = false;
    QStringList shortcuts;
    bool loginItem = false;
    std::optional<QString> loginError;
    QList<QStringList> restarts;
    int accessibilityRequests = 0;
    int screenRecordingRequests = 0;

    SettingsFixture()
    {
        platform::Preferences::resetAll();
        Settings::registerDefaults();
    }

    SettingsServices services()
    {
        SettingsServices s;
        s.accessibility = [this] { return accessibility; };
        s.requestAccessibility = [this] { ++accessibilityRequests; };
        s.screenRecording = [this] { return screenRecording; };
        s.requestScreenRecording = [this] { ++screenRecordingRequests; };
        s.openAtLogin = [this] { return loginItem; };
        s.setOpenAtLogin = [this](bool on) -> std::optional<QString> {
            if (loginError)
                return loginError;
            loginItem = on;
            return std::nullopt;
        };
        s.restart = [this](const QStringList &arguments) { restarts.append(arguments); };
        // Both are asked off the main thread, while the test does not change them.
        s.shortcutNames = [this] { return shortcuts; };
        s.hasDock = [this] { return hasDock; };
        s.hasDirectDesktopShortcuts = [] { return true; };
        return s.withDefaults();
    }
};
