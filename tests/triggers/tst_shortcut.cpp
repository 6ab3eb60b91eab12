// The shortcut value: acceptance, names, masks and symbol order, and what the preferences hold.
#include "platform/preferences.h"
#include "temphome.h"
#include "testrunner.h"
#include "triggers/shortcut.h"

#include <QTest>

using platform::Modifier;
using platform::ModifierFlags;

namespace {
const ModifierFlags none;
const ModifierFlags shift(Modifier::shift);
const ModifierFlags option(Modifier::option);
const ModifierFlags command(Modifier::command);
const ModifierFlags control(Modifier::control);
// Must stay below the four constants it combines, since objects in one source file are initialised
// in the order they are written.
const ModifierFlags all = shift | option | command | control;

// Writes a raw value without going through Shortcut::save(), so a test can plant types and numbers
// that a Shortcut itself could not hold.
void store(const char *key, const QVariant &value)
{
    platform::Preferences::standard().set(QString::fromLatin1(key), value);
}
} // namespace

class ShortcutTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fromKeyPress_data()
    {
        QTest::addColumn<int>("keyCode");
        QTest::addColumn<ModifierFlags>("modifiers");
        QTest::addColumn<QString>("characters");
        // The mask uses its own bits: command 256, shift 512, option 2048 and control 4096. A real
        // mask is never negative, which leaves -1 free as the marker.
        QTest::addColumn<qint64>("mask");   // -1: no shortcut
        QTest::addColumn<QString>("label");
        // Shift does not make a letter acceptable, as it would take an ordinary capital away from
        // typing. Function keys pass with shift or with nothing at all.
        QTest::newRow("shift + A") << 0 << shift << "a" << qint64(-1) << "";
        QTest::newRow("A alone") << 0 << none << "a" << qint64(-1) << "";
        QTest::newRow("F5 alone") << 96 << none << "" << qint64(0) << "F5";
        QTest::newRow("shift + F5") << 96 << shift << "" << qint64(512) << "⇧F5";
        QTest::newRow("F19 alone") << 80 << none << "" << qint64(0) << "F19";
        QTest::newRow("command + k") << 40 << command << "k" << qint64(256) << "⌘K";
        // 4096 + 2048 + 512 + 256 = 6912. The symbols come in the fixed order control, option,
        // shift, command, followed by the letter in upper case.
        QTest::newRow("all four + K") << 40 << all << "k" << qint64(6912) << "⌃⌥⇧⌘K";
        QTest::newRow("option + Space") << 49 << option << " " << qint64(2048) << "⌥Space";
        // The event brings no characters, so the label has to come from the key code.
        QTest::newRow("control + Return") << 36 << control << "" << qint64(4096) << "⌃↩";
        QTest::newRow("option + grave") << 50 << option << "`" << qint64(2048) << "⌥`";
        QTest::newRow("command + left") << 123 << command << "" << qint64(256) << "⌘←";
        // A key that cannot be named is still accepted; the question mark only stands in for its
        // label.
        QTest::newRow("no characters, in no table") << 10 << command << "" << qint64(256) << "⌘?";
        // Key code 0 is also the code in the "a" rows, so the label follows the characters typed
        // and not the position of the key. Upper-casing must work beyond Latin letters.
        QTest::newRow("a letter of another script") << 0 << control << "ф" << qint64(4096) << "⌃Ф";
        // noKey is the code that marks a modifier-only shortcut. Accepting it from a key press
        // would make the two kinds indistinguishable.
        QTest::newRow("a key without a code") << int(Shortcut::noKey) << command << "x" << qint64(-1) << "";
    }
    void fromKeyPress()
    {
        QFETCH(int, keyCode);
        QFETCH(ModifierFlags, modifiers);
        QFETCH(QString, characters);
        QFETCH(qint64, mask);
        QFETCH(QString, label);
        const auto shortcut = Shortcut::fromKeyPress({keyCode, modifiers, characters});
        if (mask < 0) {
            // The function ends here for refused rows, so their label column is never compared.
            QVERIFY(!shortcut);
            return;
        }
        QVERIFY(shortcut);
        QCOMPARE(shortcut->keyCode, qint64(keyCode));
        QCOMPARE(shortcut->modifiers, mask);
        QCOMPARE(shortcut->label, label);
    }

    void fromModifiersOnly_data()
    {
        QTest::addColumn<ModifierFlags>("flags");
        QTest::addColumn<qint64>("mask"); // -1: no shortcut
        QTest::addColumn<QString>("label");
        // At least two of the four modifiers are needed when there is no key.
        QTest::newRow("option alone") << option << qint64(-1) << "";
        QTest::newRow("shift alone") << shift << qint64(-1) << "";
        QTest::newRow("nothing") << none << qint64(-1) << "";
        QTest::newRow("shift + option") << (shift | option) << qint64(2560) << "⌥⇧";
        QTest::newRow("shift + command") << (shift | command) << qint64(768) << "⇧⌘";
        QTest::newRow("option + command") << (option | command) << qint64(2304) << "⌥⌘";
        QTest::newRow("control + option") << (control | option) << qint64(6144) << "⌃⌥";
        QTest::newRow("all four") << all << qint64(6912) << "⌃⌥⇧⌘";
        // Caps Lock and the numeric pad are flags of the event, not modifiers of a shortcut.
        const ModifierFlags capsLock = ModifierFlags::fromInt(0x10000);
        const ModifierFlags numericPad = ModifierFlags::fromInt(0x200000);
        // The extra flag must be dropped before the modifiers are counted. Otherwise option and
        // Caps Lock would pass as two.
        QTest::newRow("option + caps lock") << (option | capsLock) << qint64(-1) << "";
        QTest::newRow("command + numeric pad") << (command | numericPad) << qint64(-1) << "";
        // Here two real modifiers remain, and the mask is 2048 + 256 = 2304 with no trace of Caps
        // Lock.
        QTest::newRow("option + command + caps lock") << (option | command | capsLock) << qint64(2304) << "⌥⌘";
    }
    void fromModifiersOnly()
    {
        QFETCH(ModifierFlags, flags);
        QFETCH(qint64, mask);
        QFETCH(QString, label);
        const auto shortcut = Shortcut::fromModifiersOnly(flags);
        if (mask < 0) {
            QVERIFY(!shortcut);
            return;
        }
        QVERIFY(shortcut);
        QCOMPARE(shortcut->keyCode, Shortcut::noKey);
        QVERIFY(shortcut->isModifierOnly());
        QCOMPARE(shortcut->modifiers, mask);
        QCOMPARE(shortcut->label, label);
    }

    void symbolsAndFlags()
    {
        QCOMPARE(Shortcut::symbols(0), QString());
        // The order of the symbols does not follow the size of the bits: control is 4096 and still
        // comes before command at 256.
        QCOMPARE(Shortcut::symbols(256 | 4096), QStringLiteral("⌃⌘"));
        QCOMPARE(Shortcut::symbols(512 | 2048), QStringLiteral("⌥⇧"));
        // 6400 is 4096 + 2048 + 256. The extra parentheses are needed because the preprocessor
        // would split the macro's argument at the commas inside the braces.
        QCOMPARE((Shortcut{-1, 6400, "x"}.modifierFlags()), command | option | control);
        // Equality includes the label, so two shortcuts with the same key and modifiers but
        // different texts are not equal.
        QVERIFY(!(Shortcut{49, 2048, "⌥Space"} == Shortcut{49, 2048, "Option Space"}));
        QCOMPARE(Shortcut::standard(), (Shortcut{49, 6144, QStringLiteral("⌃⌥Space")}));
        QCOMPARE(Shortcut::standard().name(), QStringLiteral("Ctrl+Alt+Space"));
    }

    // What people read: the Linux names of the modifiers, joined with "+", whatever the stored label holds.
    void readableNames_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("name");
        QTest::newRow("the standard") << "⌃⌥Space" << "Ctrl+Alt+Space";
        QTest::newRow("option + Space") << "⌥Space" << "Alt+Space";
        QTest::newRow("modifiers alone") << "⌥⌘" << "Alt+Super";
        QTest::newRow("all four, in the desktop's order") << "⌃⌥⇧⌘K" << "Ctrl+Alt+Shift+Super+K";
        // Key symbols after the modifiers are turned into words as well, whereas the lone arrow
        // below stays as it is.
        QTest::newRow("a key shown as a symbol") << "⌘↩" << "Super+Return";
        QTest::newRow("page down") << "⌃⇟" << "Ctrl+Page Down";
        QTest::newRow("a function key alone") << "F5" << "F5";
        QTest::newRow("an arrow alone is a key") << "←" << "←";
        QTest::newRow("no label") << "" << "";
    }
    void readableNames()
    {
        QFETCH(QString, label);
        QFETCH(QString, name);
        QCOMPARE(Shortcut::readable(label), name);
    }

    // What the three keys hold decides the shortcut; anything that cannot be one reads as the standard.
    void current_data()
    {
        // The columns are plain variants so that a row can hold a missing value or one of the
        // wrong type.
        QTest::addColumn<QVariant>("keyCode");
        QTest::addColumn<QVariant>("modifiers");
        QTest::addColumn<QVariant>("label");
        QTest::addColumn<Shortcut>("expected");
        const Shortcut standard = Shortcut::standard();
        const QVariant absent;
        QTest::newRow("nothing stored") << absent << absent << absent << standard;
        // Key code and label are both required, and without either one the whole shortcut falls
        // back to the standard. Missing modifiers are tolerated and read as 0, as the F5 row
        // shows.
        QTest::newRow("a key code without a label") << QVariant(qint64(40)) << QVariant(qint64(256)) << absent << standard;
        QTest::newRow("a label without a key code") << absent << QVariant(qint64(256)) << QVariant("⌘K") << standard;
        // A number can serve as a label through its text, but a list cannot.
        QTest::newRow("a label that is a list") << QVariant(qint64(40)) << QVariant(qint64(256)) << QVariant(QVariantList{"⌘K"}) << standard;
        QTest::newRow("a number label reads as its text") << QVariant(qint64(40)) << QVariant(qint64(256)) << QVariant(qint64(7)) << Shortcut{40, 256, "7"};
        QTest::newRow("complete") << QVariant(qint64(40)) << QVariant(qint64(256)) << QVariant("⌘K") << Shortcut{40, 256, "⌘K"};
        QTest::newRow("modifiers absent read as none") << QVariant(qint64(96)) << absent << QVariant("F5") << Shortcut{96, 0, "F5"};
        QTest::newRow("numbers as text") << QVariant("40") << QVariant("256") << QVariant("⌘K") << Shortcut{40, 256, "⌘K"};
        QTest::newRow("a real") << QVariant(49.0) << QVariant(2048.0) << QVariant("⌥Space") << Shortcut{49, 2048, "⌥Space"};
        QTest::newRow("modifiers alone") << QVariant(qint64(-1)) << QVariant(qint64(2304)) << QVariant("⌥⌘") << Shortcut{-1, 2304, "⌥⌘"};
        // Values that cannot be a shortcut are not passed on.
        QTest::newRow("key code is no number") << QVariant("space") << QVariant(qint64(2048)) << QVariant("x") << standard;
        QTest::newRow("key code is a list") << QVariant(QVariantList{1}) << QVariant(qint64(2048)) << QVariant("x") << standard;
        QTest::newRow("negative key code") << QVariant(qint64(-5)) << QVariant(qint64(2048)) << QVariant("x") << standard;
        QTest::newRow("key code past the keys") << QVariant(qint64(300)) << QVariant(qint64(2048)) << QVariant("x") << standard;
        // The low 32 bits of this value are all zero. Narrowing it before the range check would
        // turn it into key code 0, which is a valid key.
        QTest::newRow("key code past 32 bits") << QVariant(qint64(1) << 40) << QVariant(qint64(2048)) << QVariant("x") << standard;
        QTest::newRow("negative modifiers") << QVariant(qint64(49)) << QVariant(qint64(-1)) << QVariant("x") << standard;
        // The foreign bit makes the whole value invalid; it is not masked off. fromModifiersOnly
        // differs, as it drops such flags from an event.
        QTest::newRow("a foreign modifier bit") << QVariant(qint64(49)) << QVariant(qint64(0x10000 | 2048)) << QVariant("x") << standard;
        QTest::newRow("modifiers are no number") << QVariant(qint64(49)) << QVariant("option") << QVariant("x") << standard;
        // NaN has to be caught before the conversion, because casting it to an integer is
        // undefined in C++.
        QTest::newRow("a real that is no number") << QVariant(qQNaN()) << QVariant(qint64(2048)) << QVariant("x") << standard;
        // The rule of at least two modifiers without a key holds for stored values too, not just
        // for newly recorded ones.
        QTest::newRow("one modifier alone") << QVariant(qint64(-1)) << QVariant(qint64(2048)) << QVariant("⌥") << standard;
        QTest::newRow("no modifier alone") << QVariant(qint64(-1)) << QVariant(qint64(0)) << QVariant("") << standard;
    }
    void current()
    {
        QFETCH(QVariant, keyCode);
        QFETCH(QVariant, modifiers);
        QFETCH(QVariant, label);
        QFETCH(Shortcut, expected);
        // Created before the first store(), so each row starts from its own preferences and sees
        // nothing left by the row before.
        TempHome home;
        store(Shortcut::keyCodeKey, keyCode);
        store(Shortcut::modifiersKey, modifiers);
        store(Shortcut::labelKey, label);
        QCOMPARE(Shortcut::current(), expected);
    }

    void saveWritesTheThreeKeys()
    {
        TempHome home;
        const Shortcut shortcut{-1, 2304, QStringLiteral("⌥⌘")};
        shortcut.save();
        QCOMPARE(Shortcut::current(), shortcut);
        const QVariantMap stored = platform::Preferences::standard().storedDictionary();
        // Exactly three entries: save() must not leave any other key in the preferences.
        QCOMPARE(stored.size(), 3);
        // The key names are spelled out instead of using the constants. Changing a constant would
        // orphan settings already saved, and this is where it shows.
        QCOMPARE(stored.value("shortcut.keyCode"), QVariant(qint64(-1)));
        QCOMPARE(stored.value("shortcut.modifiers"), QVariant(qint64(2304)));
        QCOMPARE(stored.value("shortcut.label"), QVariant(QStringLiteral("⌥⌘")));
        Shortcut::removeStored();
        QVERIFY(platform::Preferences::standard().storedDictionary().isEmpty());
        // With the stored keys gone, current() has to return the standard again, not the shortcut
        // saved earlier.
        QCOMPARE(Shortcut::current(), Shortcut::standard());
    }
};

ONDREL_TEST(ShortcutTest)
#include "tst_shortcut.moc"
