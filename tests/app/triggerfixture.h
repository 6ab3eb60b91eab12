/*
 * Replaces the hot keys, input taps and key map with fakes for as long as a fixture lives, and
 * gives a TriggerInstaller timers that run only on request. A test passes environment() to the
 * installer, calls watch() to log its signals, and uses tickTimers() to make retries happen. The
 * closures point back into the fixture, so it must outlive the installer.
 */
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
    // The body runs after all members are built, so the home and the fake services are in place
    // before the defaults are registered.
    TriggerFixture() { Settings::registerDefaults(); }

    TempHome home;
    platform::FakeHotKeys hotKeys;
    platform::FakeInputTaps taps;
    platform::FakeKeyMap keys;
    // Declared after the fakes because members are destroyed in reverse: each registration goes
    // before the object it refers to.
    platform::ScopedService<platform::HotKeys> hotKeysInstalled{hotKeys};
    platform::ScopedService<platform::InputTaps> tapsInstalled{taps};
    platform::ScopedService<platform::KeyMap> keysInstalled{keys};
    bool trusted = true;
    QStringList ring;
    QList<quint32> times; // the event time of each of the ring's calls
    QStringList rejected;
    int installedChanges = 0;
    // The installer's retry timers, fired by hand; each is listed while it is alive and started.
    class RetryTimer final : public platform::Timer {
    public:
        explicit RetryTimer(QList<RetryTimer *> &live) : m_live(live) {}
        // Keeps the fixture's list free of dangling pointers when the installer drops a timer that
        // is still started.
        ~RetryTimer() override { m_live.removeAll(this); }
        void start(int, bool, std::function<void()> action) override
        {
            m_action = std::move(action);
            // Starting again replaces the action without listing the timer twice, so one tick
            // fires it once. The delay and the repeat flag are ignored.
            if (!m_live.contains(this))
                m_live.append(this);
        }
        void stop() override
        {
            m_action = nullptr;
            m_live.removeAll(this);
        }
        bool isActive() const override { return bool(m_action); }
        void fire()
        {
            // Works on a copy because the action may stop or restart this timer, which overwrites
            // m_action while it runs. Firing does not clear m_action: the timer stays active until
            // stop().
            if (const auto action = m_action)
                action();
        }

    private:
        QList<RetryTimer *> &m_live;
        std::function<void()> m_action;
    };
    QList<RetryTimer *> timers;

    TriggerInstaller::Environment environment()
    {
        TriggerInstaller::Environment env;
        env.isTrusted = [this] { return trusted; };
        env.timers = [this] { return std::make_unique<RetryTimer>(timers); };
        // Deferred work runs at once, so tests need no event loop for it.
        env.later = [](std::function<void()> action) { action(); };
        return env;
    }
    // Records what the installer announces: the ring's calls, each change of the keyboard trigger, and the
    // label of each shortcut a fallback replaced.
    void watch(TriggerInstaller &installer)
    {
        QObject::connect(&installer, &TriggerInstaller::triggerDown, [this](quint32 time) {
            ring << "down";
            times << time;
        });
        QObject::connect(&installer, &TriggerInstaller::triggerUp, [this](quint32 time) {
            ring << "up";
            times << time;
        });
        QObject::connect(&installer, &TriggerInstaller::keyboardTriggerChanged,
                         [this](const TriggerInstaller::KeyboardTrigger &k) {
                             ++installedChanges;
                             // Both set means a fallback took over. A refusal with nothing
                             // installed raises only the count.
                             if (k.refusal && k.installed)
                                 rejected << k.requested->label;
                         });
    }
    void tickTimers()
    {
        // Goes through a copy because firing can change the list. The contains() test skips a
        // timer that an earlier action stopped or destroyed, and one newly started waits for the
        // next tick.
        const auto due = timers;
        for (RetryTimer *t : due)
            if (timers.contains(t))
                t->fire();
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
