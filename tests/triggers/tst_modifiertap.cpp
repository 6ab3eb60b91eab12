// The modifier-only trigger fed by an input tap: held modifiers from key presses through the keyboard map.
#include "platform/fake/fakeinputtaps.h"
#include "platform/fake/fakekeymap.h"
#include "platform/registry.h"
#include "testrunner.h"
#include "triggers/modifiertap.h"

#include <QTest>

using platform::Modifier;
using platform::ModifierFlags;

namespace {

// Keycodes of the standard map.
constexpr quint8 altLeft = 64, superLeft = 133;

const ModifierFlags optionCommand = ModifierFlags(Modifier::option) | Modifier::command;

struct Fixture {
    platform::FakeInputTaps taps;
    platform::FakeKeyMap keys;
    platform::ScopedService<platform::InputTaps> tapsInstalled{taps};
    platform::ScopedService<platform::KeyMap> keysInstalled{keys};
    QList<std::function<void()>> timers;
    QStringList log;

    std::unique_ptr<ModifierTap> make(ModifierFlags required = optionCommand)
    {
        auto tap = ModifierTap::create(required, [this](double, std::function<void()> action) { timers << action; });
        if (tap) {
            tap->trigger().onDown = [this](quint32) { log << "D"; };
            tap->trigger().onUp = [this](quint32) { log << "U"; };
        }
        return tap;
    }
    void fireTimers()
    {
        const auto due = std::exchange(timers, {});
        for (const auto &timer : due)
            timer();
    }
};

} // namespace

class ModifierTapTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Scripts of the tap's events: "+64"/"-64" a key down/up by keycode of the standard map (64/108 Alt,
    // 133/134 Super, 50 Shift, 66 Caps Lock, 45 K), "b1" a button press, "B1" its release, "t" the hold
    // timers fire.
    void heldModifiers_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("calls");
        QTest::newRow("left Alt and Super held") << "+64 +133 t -133 -64" << "D U";
        QTest::newRow("right-hand keys count the same") << "+108 +134 t -108" << "D U";
        QTest::newRow("one of two Alt keys let go keeps option") << "+64 +108 +133 t -108" << "D";
        QTest::newRow("a key in between spoils") << "+64 +133 +45 t -45 -133 -64" << "";
        QTest::newRow("a key's release alone changes nothing") << "-45 +64 +133 t" << "D";
        QTest::newRow("a click in between spoils") << "+64 +133 b1 t" << "";
        QTest::newRow("a wheel step spoils") << "+64 +133 b4 t" << "";
        QTest::newRow("a button's release alone changes nothing") << "B2 +64 +133 t" << "D";
        QTest::newRow("a click while down keeps it down") << "+64 +133 t b1 B1" << "D";
        QTest::newRow("Caps Lock is no modifier of ours") << "+66 +64 +133 t" << "D";
        QTest::newRow("Shift held as well is no match") << "+50 +64 +133 t" << "";
        QTest::newRow("a tap") << "+64 +133 -133 t" << "D U";
    }
    void heldModifiers()
    {
        QFETCH(QString, script);
        QFETCH(QString, calls);
        Fixture f;
        auto tap = f.make();
        QVERIFY(tap);
        for (const QString &step : script.split(' ', Qt::SkipEmptyParts)) {
            if (step == "t")
                f.fireTimers();
            else if (step.startsWith('b') || step.startsWith('B'))
                f.taps.button(step.mid(1).toInt(), step.startsWith('b'));
            else
                f.taps.key(quint8(step.mid(1).toInt()), step.startsWith('+'));
        }
        QCOMPARE(f.log.join(' '), calls);
    }

    // While another program holds the keyboard (a password prompt), the modifiers do nothing.
    void keyboardHeldElsewhere()
    {
        Fixture f;
        auto tap = f.make();
        f.taps.keyboardHeldElsewhere = true;
        f.taps.key(altLeft, true);
        f.taps.key(superLeft, true);
        f.fireTimers();
        QCOMPARE(f.log, QStringList());
    }

    void noTapNoTrigger()
    {
        Fixture f;
        f.taps.tapsAvailable = false;
        QVERIFY(!f.make());
    }

    // Dropping the tap while the shortcut is down lets the ring go, and stops the watching.
    void destroyedWhileDown()
    {
        Fixture f;
        auto tap = f.make();
        f.taps.key(altLeft, true);
        f.taps.key(superLeft, true);
        f.fireTimers();
        QCOMPARE(f.taps.liveTaps(), 1);
        tap.reset();
        QCOMPARE(f.log, (QStringList{"D", "U"}));
        QCOMPARE(f.taps.liveTaps(), 0);
    }
};

ONDREL_TEST(ModifierTapTest)
#include "tst_modifiertap.moc"
