#pragma once

// The triggers' platform in memory, and an installer environment that records what reaches the ring.
#include "app/triggerinstaller.h"
#include "platform/fake/fakehotkeys.h"
#include "platform/fake/fakeinputtaps.h"
#include "platform/fake/fakekeymap.h"
#include "platform/preferences.h"
#include "platform/registry.h"
#include "ring/settings.h"
#include "temphome.h"

#include <QStringList>

struct TriggerFixture {
    TriggerFixture() { Settings::registerDefaults(); }

    TempHome home;
    platform::FakeHotKeys hotKeys;
    platform::FakeInputTaps taps;
    platform::FakeKeyMap keys;
    platform::ScopedService<platform::HotKeys> hotKeysInstalled{hotKeys};
    platform::ScopedService<platform::InputTaps> tapsInstalled{taps};
    platform::ScopedService<platform::KeyMap> keysInstalled{keys};
    bool trusted = true;
    QStringList ring;
    QStringList rejected;
    int installedChanges = 0;
    // The repeating timers alive now, by their tick.
    QList<std::pair<QObject *, std::function<void()>>> timers;

    TriggerInstaller::Environment environment()
    {
        TriggerInstaller::Environment env;
        env.down = [this] { ring << "down"; };
        env.up = [this] { ring << "up"; };
        env.isTrusted = [this] { return trusted; };
        env.every = [this](std::chrono::milliseconds, std::function<void()> tick) {
            auto handle = std::make_unique<QObject>();
            QObject *h = handle.get();
            timers.append({h, std::move(tick)});
            QObject::connect(h, &QObject::destroyed, [this, h] {
                timers.removeIf([h](const auto &t) { return t.first == h; });
            });
            return handle;
        };
        env.later = [](std::function<void()> action) { action(); };
        env.rejected = [this](const QString &label) { rejected << label; };
        env.installedChanged = [this] { ++installedChanges; };
        return env;
    }
    void tickTimers()
    {
        const auto due = timers;
        for (const auto &t : due)
            t.second();
    }
    static void store(qint64 keyCode, qint64 modifiers, const QString &label)
    {
        Shortcut{keyCode, modifiers, label}.save();
    }
    static void set(const char *key, const QVariant &value)
    {
        platform::Preferences::standard().set(QString::fromLatin1(key), value);
    }
};
