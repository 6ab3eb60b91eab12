// Which keyboard and mouse-button triggers the ring process installs, and when it replaces them.
#include "app/triggerinstaller.h"

#include "ring/settings.h"
#include "testrunner.h"
#include "triggerfixture.h"

#include <QSignalSpy>
#include <QTest>

// Lets the enum travel in a QVariant, which the data table of refusalReasonIsAnnounced needs. The
// macro has to stand at global scope, outside the namespace below.
Q_DECLARE_METATYPE(platform::HotKeyRefusal)

namespace {
// Key codes as the shortcuts store them. A press is matched by code and modifiers, while the label
// is only text to show.
constexpr int space = 49, kKey = 40;
// Each mask is a single bit, so they combine with |. For example, control | option is 4096 + 2048
// = 6144, the modifiers of the standard shortcut.
constexpr qint64 option = 2048, control = 4096, command = 256;
} // namespace

// Each test has its own fixture, with fake hot keys, taps and timers, and passes its environment
// to a fresh installer. The usual order is to store a setting, watch the installer and then apply.
// Changes to the fixture made later, such as a granted permission, are seen by the same installer,
// so the fixture is declared first and destroyed last.
class TriggerInstallerTest final : public QObject {
    Q_OBJECT

private slots:
    void freeShortcutIsInstalledOnceAndReachesTheRing()
    {
        TriggerFixture f;
        f.store(space, control | option, QStringLiteral("⌃⌥Space"));
        TriggerInstaller triggers(f.environment());
        f.watch(triggers);
        triggers.applyShortcut();
        QVERIFY(f.hotKeys.isHeld(space, control | option));
        QCOMPARE(triggers.registered()->label, QStringLiteral("⌃⌥Space"));
        QCOMPARE(f.installedChanges, 1);

        // The two times lie 180 apart and must arrive unchanged below, rather than being replaced
        // by the time of delivery.
        QVERIFY(f.hotKeys.press(space, control | option, 5000));
        QVERIFY(f.hotKeys.release(space, control | option, 5180));
        QCOMPARE(f.ring, QStringList({"down", "up"}));
        QCOMPARE(f.times, QList<quint32>({5000, 5180})); // the ring decides a tap on the keys' own times

        // An unrelated change: nothing is released and grabbed again, the hints stay.
        f.set("hideDock", true);
        triggers.applyShortcut();
        // The list of requests also holds refused attempts, so a size of 1 shows that the second
        // apply did not even ask for the key again.
        QCOMPARE(f.hotKeys.requests.size(), 1);
        QCOMPARE(f.installedChanges, 1);
    }

    // The mended fallback: the stored choice stays, the fallback lasts this run, the stored one is retried.
    void takenShortcutFallsBackForThisRunOnly()
    {
        TriggerFixture f;
        f.store(kKey, command, QStringLiteral("⌘K"));
        // Makes the fake refuse this exact pair of key and modifiers. Other combinations stay
        // free, which leaves room for the fallback.
        f.hotKeys.takenElsewhere.insert({kKey, quint32(command)});
        TriggerInstaller triggers(f.environment());
        f.watch(triggers);
        triggers.applyShortcut();
        QVERIFY(f.hotKeys.isHeld(space, control | option));
        // What is in force and what is stored now differ: registered() names the fallback, while
        // Shortcut::current() still gives ⌘K.
        QCOMPARE(triggers.registered(), Shortcut::standard());
        QCOMPARE(Shortcut::current().label, QStringLiteral("⌘K"));
        QCOMPARE(f.rejected, QStringList{"⌘K"});

        // The next settings change tries ⌘K again; still taken, it is not reported twice.
        triggers.applyShortcut();
        // Two requests for the same pair prove the retry. The single entry in rejected proves that
        // the repeated refusal stayed quiet.
        QCOMPARE(f.hotKeys.requests.count({kKey, quint32(command)}), 2);
        QCOMPARE(f.rejected.size(), 1);
        QVERIFY(f.hotKeys.isHeld(space, control | option));

        // Once it is free it is installed.
        f.hotKeys.takenElsewhere.clear();
        triggers.applyShortcut();
        QVERIFY(f.hotKeys.isHeld(kKey, command));
        // The fallback has to be let go once the stored choice works, or two shortcuts would open
        // the ring.
        QVERIFY(!f.hotKeys.isHeld(space, control | option));
        QCOMPARE(triggers.registered()->label, QStringLiteral("⌘K"));
    }

    // Why the chosen shortcut is not in force is part of what is announced: a key this keyboard lacks is not
    // "taken".
    void refusalReasonIsAnnounced_data()
    {
        QTest::addColumn<bool>("missing");
        QTest::addColumn<platform::HotKeyRefusal>("reason");
        QTest::newRow("no such key") << true << platform::HotKeyRefusal::noSuchKey;
        QTest::newRow("taken") << false << platform::HotKeyRefusal::taken;
    }
    // Runs once for each reason. The stored key has no modifiers, and the standard shortcut is
    // free to take its place in both rows.
    void refusalReasonIsAnnounced()
    {
        QFETCH(bool, missing);
        QFETCH(platform::HotKeyRefusal, reason);
        constexpr int f19 = 80;
        TriggerFixture f;
        f.store(f19, 0, QStringLiteral("F19"));
        // A missing key is refused by its code alone, a taken one by its code together with its
        // modifiers, hence the two different sets.
        if (missing)
            f.hotKeys.missingKeys.insert(f19);
        else
            f.hotKeys.takenElsewhere.insert({f19, 0u});
        TriggerInstaller triggers(f.environment());
        QSignalSpy changed(&triggers, &TriggerInstaller::keyboardTriggerChanged);
        triggers.applyShortcut();
        // The three values are the shortcut that was wanted, the one in force instead, and the
        // reason the first was refused.
        const TriggerInstaller::KeyboardTrigger expected{Shortcut{f19, 0, QStringLiteral("F19")}, Shortcut::standard(), reason};
        QCOMPARE(triggers.keyboardTrigger(), expected);
        // The refusal and the fallback are announced together. A listener gets one complete state
        // and never sees the refusal without its replacement.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().first().value<TriggerInstaller::KeyboardTrigger>(), expected);
    }

    // The fallback is the shortcut that was last in force, not simply the standard one. The
    // standard shortcut is free here too, so holding ⌃⌘Space shows which of them is preferred.
    void fallbackIsThePreviousShortcut()
    {
        TriggerFixture f;
        f.store(space, control | command, QStringLiteral("⌃⌘Space"));
        TriggerInstaller triggers(f.environment());
        f.watch(triggers);
        triggers.applyShortcut();
        f.hotKeys.takenElsewhere.insert({kKey, quint32(command)});
        f.store(kKey, command, QStringLiteral("⌘K"));
        triggers.applyShortcut();
        QCOMPARE(triggers.registered()->label, QStringLiteral("⌃⌘Space"));
        QVERIFY(f.hotKeys.isHeld(space, control | command));
    }

    void nothingInstalledWhenTheFallbackIsTakenToo()
    {
        TriggerFixture f; // nothing stored: the standard shortcut, taken by another program
        f.hotKeys.takenElsewhere.insert({space, quint32(control | option)});
        TriggerInstaller triggers(f.environment());
        f.watch(triggers);
        triggers.applyShortcut();
        QVERIFY(!triggers.hasHotKey());
        // With the only candidate refused, nothing is in force. The failure is told through
        // unavailable(), and no rejection is recorded.
        QCOMPARE(triggers.registered(), std::nullopt);
        QCOMPARE(triggers.unavailable(), Shortcut::standard());
        QVERIFY(f.rejected.isEmpty());
    }

    // While a new shortcut is being recorded the old one must be released, or pressing it would
    // open the ring instead of reaching the recorder.
    void recordingRemovesTheKeyboardTrigger()
    {
        TriggerFixture f;
        TriggerInstaller triggers(f.environment());
        f.watch(triggers);
        triggers.applyShortcut();
        QVERIFY(f.hotKeys.isHeld(space, control | option));
        triggers.setRecording(true);
        QVERIFY(!f.hotKeys.isHeld(space, control | option));
        QCOMPARE(triggers.registered(), std::nullopt);
        f.store(kKey, command, QStringLiteral("⌘K"));
        triggers.applyShortcut(); // a settings change while recording installs nothing
        QVERIFY(!triggers.hasHotKey());
        // No further apply is needed: ending the recording installs whatever is stored by then,
        // here the ⌘K saved in the meantime.
        triggers.setRecording(false);
        QVERIFY(f.hotKeys.isHeld(kKey, command));
    }

    // A shortcut of modifiers alone has no key to grab, so it needs an event tap, and that needs
    // permission. Until permission comes, a timer keeps trying.
    void modifierOnlyWaitsForPermission()
    {
        TriggerFixture f;
        f.store(Shortcut::noKey, option | command, QStringLiteral("⌥⌘"));
        f.trusted = false;
        TriggerInstaller triggers(f.environment());
        f.watch(triggers);
        triggers.applyShortcut();
        QCOMPARE(triggers.registered()->label, QStringLiteral("⌥⌘")); // the hints name it at once
        QVERIFY(triggers.isWaitingForModifierPermission());
        QCOMPARE(f.taps.liveTaps(), 0);
        // Fires the retry by hand, so the test does not depend on real time.
        f.tickTimers(); // still no permission
        QVERIFY(!triggers.hasModifierTap());
        f.trusted = true;
        f.tickTimers();
        QVERIFY(triggers.hasModifierTap());
        QVERIFY(!triggers.isWaitingForModifierPermission());
        // The retry timer has to go once the tap exists, otherwise it would keep running with
        // nothing left to do.
        QCOMPARE(f.timers.size(), 0);

        // To a shortcut with a key: the tap goes before the hot key comes.
        f.store(kKey, command, QStringLiteral("⌘K"));
        triggers.applyShortcut();
        QCOMPARE(f.taps.liveTaps(), 0);
        QVERIFY(f.hotKeys.isHeld(kKey, command));
    }

    // Follows the button trigger through off, on, another button and off again. No button number
    // is stored at first, so the 2 expected after switching on is the default.
    void mouseButtonTrigger()
    {
        TriggerFixture f;
        f.set("middleClickTrigger", false);
        TriggerInstaller triggers(f.environment());
        f.watch(triggers);
        triggers.applyMouseButton();
        QCOMPARE(triggers.activeButton(), std::nullopt);

        f.set("middleClickTrigger", true);
        triggers.applyMouseButton();
        QCOMPARE(triggers.activeButton(), 2);
        QVERIFY(f.taps.isHeld(2));
        QVERIFY(f.taps.pressHeld(2));
        QVERIFY(f.taps.releaseHeld(2));
        // Waits, because events from a held button may reach the ring only after the event loop
        // has run. The hot key and watched button tests can compare at once.
        QTRY_COMPARE(f.ring, QStringList({"down", "up"}));

        f.set("mouseButton", 4);
        triggers.applyMouseButton();
        // Changing the button must release the old one, or both 2 and 4 would open the ring.
        QVERIFY(!f.taps.isHeld(2));
        QVERIFY(f.taps.isHeld(4));

        f.set("middleClickTrigger", false);
        triggers.applyMouseButton();
        QVERIFY(!f.taps.isHeld(4));
        QCOMPARE(triggers.activeButton(), std::nullopt);
        QCOMPARE(f.timers.size(), 0);
    }

    // Without permission the button can still be watched, though not held back from other
    // programs. The trigger works in that state while a timer waits for the better one.
    void mouseButtonWatchedWhenItCannotBeHeld()
    {
        TriggerFixture f;
        f.trusted = false;
        TriggerInstaller triggers(f.environment());
        f.watch(triggers);
        triggers.applyMouseButton();
        QVERIFY(triggers.isWatchingButton());
        QCOMPARE(f.timers.size(), 1);
        f.taps.button(2, true);
        // Another button goes down in between. It must neither start nor end anything, so the ring
        // still sees one down and one up.
        f.taps.button(1, true);
        f.taps.button(2, false);
        QCOMPARE(f.ring, QStringList({"down", "up"}));

        // Without permission, the same button again changes nothing.
        const TriggerFixture::RetryTimer *timer = f.timers.first();
        triggers.applyMouseButton();
        // Compares addresses: the same timer object must still be there, which shows that the
        // repeated call did not tear down the watch and build it again.
        QCOMPARE(f.timers.first(), timer);

        f.trusted = true;
        f.tickTimers();
        // The tap replaces the watch. If both stayed, one press would reach the ring twice.
        QVERIFY(triggers.hasButtonTap());
        QVERIFY(!triggers.isWatchingButton());
        QCOMPARE(f.timers.size(), 0);
    }
};

ONDREL_TEST(TriggerInstallerTest)
#include "tst_triggerinstaller.moc"
