// The modifier-only trigger's state machine, driven by scripts with a scheduler the test fires by hand.
#include "testrunner.h"
#include "triggers/modifiertrigger.h"

#include <QTest>

using platform::Modifier;
using platform::ModifierFlags;
using State = ModifierTrigger::State;

namespace {

// s shift, c control, o option, k command, L caps lock (an event flag that is none of the four).
ModifierFlags flagsOf(const QString &letters)
{
    // Starts from no bits, so an empty string gives the empty set, which is how the step "m:" lets
    // everything go.
    quint32 bits = 0;
    for (QChar letter : letters) {
        switch (letter.toLatin1()) {
        case 's': bits |= quint32(Modifier::shift); break;
        case 'c': bits |= quint32(Modifier::control); break;
        case 'o': bits |= quint32(Modifier::option); break;
        case 'k': bits |= quint32(Modifier::command); break;
        // A bit outside the four modifiers. The rows using it check that "okL" still counts as an
        // exact match for "ok" and that L alone spoils nothing.
        case 'L': bits |= 0x10000; break;
        default: break;
        }
    }
    return ModifierFlags::fromInt(int(bits));
}

// Gives the states as text so the data rows can name them and a failed comparison prints a
// readable word.
QString nameOf(State state)
{
    switch (state) {
    case State::idle: return QStringLiteral("idle");
    case State::arming: return QStringLiteral("arming");
    case State::down: return QStringLiteral("down");
    case State::spoiled: return QStringLiteral("spoiled");
    }
    return {};
}

// The hold timers the trigger asked for, in order; the test fires them.
struct Timers {
    // Both lists grow together, so entry n of each belongs to the same request. Nothing is removed
    // after firing, which lets a script fire a timer long after the trigger has moved on.
    QList<double> delays;
    QList<std::function<void()>> actions;
    ModifierTrigger::Schedule schedule()
    {
        // The closure holds a pointer to this Timers, so the object must stay in place and outlive
        // each trigger that may still ask for a timer.
        return [this](double seconds, std::function<void()> action) {
            delays << seconds;
            actions << std::move(action);
        };
    }
};

} // namespace

// Qt Test calls a slot named with the suffix _data first, then runs the slot it belongs to once
// per row. Q_OBJECT in a source file also needs the moc include at the end.
class ModifierTriggerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Script steps: "m:<letters>" the held modifiers change (m: for none), "x" other input, "t<n>" the n-th
    // hold timer fires, "a0"/"a1" arming is not / is allowed from now on.
    void transitions_data()
    {
        QTest::addColumn<QString>("required");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("calls");
        QTest::addColumn<QString>("state");
        // "m:o" is only part of the set and starts nothing. "m:ok" matches exactly, enters arming
        // and asks for timer 1; firing it calls onDown.
        QTest::newRow("exact set held past the delay") << "ok" << "m:o m:ok t1" << "D" << "down";
        QTest::newRow("a required modifier let go while down") << "ok" << "m:o m:ok t1 m:o" << "D U" << "spoiled";
        QTest::newRow("then the last one") << "ok" << "m:o m:ok t1 m:o m:" << "D U" << "idle";
        QTest::newRow("all let go at once while down") << "ok" << "m:ok t1 m:" << "D U" << "idle";
        // Letting go during arming calls onDown and onUp back to back without any timer. The state
        // is spoiled, not idle, because option is still held.
        QTest::newRow("let go before the delay: a tap") << "ok" << "m:o m:ok m:o" << "D U" << "spoiled";
        QTest::newRow("the tap's timer does nothing later") << "ok" << "m:o m:ok m:o t1 m:" << "D U" << "idle";
        QTest::newRow("all let go before the delay") << "ok" << "m:ok m:" << "D U" << "idle";
        QTest::newRow("a key within the delay") << "ok" << "m:o m:ok x t1 m:" << "" << "idle";
        // Holding the exact set again is not enough after other input. No second timer is
        // requested here, and the first one no longer counts.
        QTest::newRow("spoiled until all are up") << "ok" << "m:o m:ok x m:o m:ok t1" << "" << "spoiled";
        // Shift was there before the set was complete, so arming never began and there is nothing
        // to spoil. In the next row shift arrives during arming, which does spoil it.
        QTest::newRow("extra modifier already held") << "ok" << "m:s m:so m:sok" << "" << "idle";
        QTest::newRow("extra modifier added while arming") << "ok" << "m:o m:ok m:sok t1" << "" << "spoiled";
        QTest::newRow("extra modifier added while down") << "ok" << "m:ok t1 m:sok" << "D" << "down";
        QTest::newRow("typing with option, then command") << "ok" << "m:o x m:ok" << "" << "spoiled";
        QTest::newRow("a click while down") << "ok" << "m:ok t1 x" << "D" << "down";
        QTest::newRow("input with nothing held") << "ok" << "x m:ok t1" << "D" << "down";
        // The first press and release is a tap and gives "D U". The second press asks for timer 2,
        // so firing timer 1 must not complete it: a timer counts only for the arming that
        // requested it.
        QTest::newRow("released and pressed again: only the second timer") << "ok" << "m:ok m: m:ok t1" << "D U" << "arming";
        QTest::newRow("the second timer ends it") << "ok" << "m:ok m: m:ok t1 t2" << "D U D" << "down";
        QTest::newRow("a stale timer while idle") << "ok" << "m:ok x m: t1" << "" << "idle";
        QTest::newRow("caps lock is no modifier") << "ok" << "m:L m:okL t1" << "D" << "down";
        QTest::newRow("not allowed: nothing") << "ok" << "a0 m:ok" << "" << "idle";
        QTest::newRow("allowed is asked only at the start") << "ok" << "m:ok a0 t1" << "D" << "down";
        // The second "m:ok" repeats the same modifiers, yet it has to arm. A shortcut in
        // modifiersChanged that skips unchanged flags would break this row.
        QTest::newRow("allowed again: the next change arms") << "ok" << "a0 m:ok a1 m:ok t1" << "D" << "down";
        QTest::newRow("three required") << "cok" << "m:c m:co m:cok t1 m:ck" << "D U" << "spoiled";
        QTest::newRow("shift with option") << "so" << "m:s m:so t1" << "D" << "down";
        // "m:" equals the empty required set, so an equality test alone would arm here. An empty
        // requirement has to be ruled out separately.
        QTest::newRow("nothing required never arms") << "" << "m:o m: m:" << "" << "idle";
    }
    void transitions()
    {
        QFETCH(QString, required);
        QFETCH(QString, script);
        QFETCH(QString, calls);
        QFETCH(QString, state);
        Timers timers;
        // The trigger gets a lambda that reads this variable by reference, so an "a0" or "a1" step
        // takes effect in the middle of a script.
        bool allowed = true;
        QStringList log; // outlives the trigger, which calls onUp when it goes while down
        ModifierTrigger trigger(flagsOf(required), timers.schedule(), [&] { return allowed; });
        trigger.onDown = [&](quint32) { log << "D"; };
        trigger.onUp = [&](quint32) { log << "U"; };
        for (const QString &step : script.split(' ', Qt::SkipEmptyParts)) {
            if (step.startsWith("m:")) {
                trigger.modifiersChanged(flagsOf(step.mid(2)));
            } else if (step == "x") {
                trigger.otherInput();
            } else if (step.startsWith('t')) {
                const int n = step.mid(1).toInt();
                // Scripts count timers from 1. A row that fires a timer the trigger never asked
                // for fails here with a message instead of reading past the list.
                QVERIFY2(n <= timers.actions.size(), qPrintable("no timer " + step));
                timers.actions[n - 1]();
            } else if (step.startsWith('a')) {
                allowed = step == "a1";
            }
        }
        QCOMPARE(log.join(' '), calls);
        QCOMPARE(nameOf(trigger.state()), state);
        QCOMPARE(trigger.isDown(), state == "down");
        // Checks each delay that was requested; rows that never arm have none and pass through.
        // as_const keeps the loop from detaching the shared list.
        for (double delay : std::as_const(timers.delays))
            QCOMPARE(delay, ModifierTrigger::holdDelay);
    }

    // Dropped while down, the trigger lets the ring go; dropped while arming, its timer finds nothing.
    void destruction()
    {
        // Declared outside both scopes so the actions survive the triggers and can be fired after
        // them.
        Timers timers;
        QStringList log;
        {
            ModifierTrigger trigger(flagsOf("ok"), timers.schedule());
            trigger.onDown = [&](quint32) { log << "D"; };
            trigger.onUp = [&](quint32) { log << "U"; };
            trigger.modifiersChanged(flagsOf("ok"));
            timers.actions[0]();
        }
        // Only the "D" came from the timer. The "U" was logged by the trigger's destructor at the
        // closing brace.
        QCOMPARE(log, (QStringList{"D", "U"}));

        log.clear();
        {
            ModifierTrigger trigger(flagsOf("ok"), timers.schedule());
            trigger.onDown = [&](quint32) { log << "D"; };
            trigger.onUp = [&](quint32) { log << "U"; };
            trigger.modifiersChanged(flagsOf("ok"));
        }
        // Index 1, because the list still holds the first trigger's action at 0. The action runs
        // after its trigger is gone and must notice that without touching it.
        timers.actions[1]();
        QCOMPARE(log, QStringList());
    }

    // The owner may drop the trigger from onDown; the tap's onUp then does not run on a dead object.
    void destroyedFromOnDown()
    {
        Timers timers;
        auto trigger = std::make_unique<ModifierTrigger>(flagsOf("ok"), timers.schedule());
        QStringList log;
        trigger->onDown = [&](quint32) {
            log << "D";
            trigger.reset();
        };
        trigger->onUp = [&](quint32) { log << "U"; };
        trigger->modifiersChanged(flagsOf("ok"));
        // Letting go of command within the delay is a tap, so onDown runs inside this call and
        // destroys the trigger there. The rest of modifiersChanged must then skip onUp and leave
        // the members alone.
        trigger->modifiersChanged(flagsOf("o"));
        QVERIFY(!trigger);
        QCOMPARE(log, QStringList{"D"});
    }

    // Without a scheduler of its own, a Qt timer holds for 0.2 s.
    void defaultScheduleHolds()
    {
        ModifierTrigger trigger(flagsOf("ok"));
        int downs = 0;
        trigger.onDown = [&](quint32) { ++downs; };
        QElapsedTimer clock;
        clock.start();
        trigger.modifiersChanged(flagsOf("ok"));
        QCOMPARE(downs, 0);
        // Runs the event loop until the count is 1 or the wait times out; the timer could not fire
        // without it.
        QTRY_COMPARE(downs, 1);
        // Allows 10 ms less than the nominal 200, which is the 5% by which Qt's coarse timers may
        // be early.
        QVERIFY(clock.elapsed() >= 190);
    }
};

ONDREL_TEST(ModifierTriggerTest)
#include "tst_modifiertrigger.moc"
