// The key-code table, the keyboard map over it and the modifier conversions.
#include "platform/inputtap.h"
#include "platform/keyboardmap.h"
#include "platform/keycodes.h"
#include "platform/modifierflags.h"
#include "testrunner.h"

#include <QSet>
#include <QTest>

#include <xkbcommon/xkbcommon-keysyms.h>

using platform::KeyboardMap;
using platform::Modifier;
using platform::ModifierFlags;
namespace keycodes = platform::keycodes;

namespace {

// A map made of a few keys: each entry is (keycode, plain keysym, shifted keysym), on standard modifier rows.
KeyboardMap mapOf(std::initializer_list<std::tuple<quint8, quint32, quint32>> keys,
                  std::array<QList<quint8>, 8> rows = {QList<quint8>{50}, {66}, {37}, {64}, {77}, {}, {133}, {}})
{
    // Two keysyms for each of the 248 keycodes from 8 to 255; zero marks a level that types
    // nothing. Keycode 38, for example, fills indexes 60 and 61. A code below 8 would give a
    // negative index, so callers must not pass one.
    QList<quint32> syms(2 * 248, 0);
    for (const auto &[code, plain, shifted] : keys) {
        syms[(code - 8) * 2] = plain;
        syms[(code - 8) * 2 + 1] = shifted;
    }
    // The first keycode and the keysyms per key must match the layout of the list above, or
    // lookups land on the wrong key.
    return KeyboardMap(8, 2, syms, rows);
}

} // namespace

// Two sources answer the same questions: the fixed table in keycodes, and a KeyboardMap built from
// a layout. The table is pinned first, then maps that disagree with it, then the modifiers. Those
// appear in three numberings, which must not be mixed: Super, for example, is 256 in a stored
// mask, 64 in an X mask and Modifier::command as a flag.
class KeyMapTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tableBothWays_data()
    {
        // Each row ties a virtual key code to the keysym of the key and to its position on a
        // standard keyboard. A is 0, XKB_KEY_a and 38.
        QTest::addColumn<int>("virtualKeyCode");
        QTest::addColumn<quint32>("keysym");
        QTest::addColumn<int>("keycode");
        QTest::newRow("A") << 0 << quint32(XKB_KEY_a) << 38;
        QTest::newRow("S") << 1 << quint32(XKB_KEY_s) << 39;
        QTest::newRow("K") << 40 << quint32(XKB_KEY_k) << 45;
        QTest::newRow("Return") << 36 << quint32(XKB_KEY_Return) << 36;
        QTest::newRow("Tab") << 48 << quint32(XKB_KEY_Tab) << 23;
        QTest::newRow("Space") << 49 << quint32(XKB_KEY_space) << 65;
        QTest::newRow("grave") << 50 << quint32(XKB_KEY_grave) << 49;
        // The key named Delete here is the one X calls BackSpace; the X key Delete is "forward
        // delete" below, with a code of its own.
        QTest::newRow("Delete") << 51 << quint32(XKB_KEY_BackSpace) << 22;
        QTest::newRow("Esc") << 53 << quint32(XKB_KEY_Escape) << 9;
        QTest::newRow("F1") << 122 << quint32(XKB_KEY_F1) << 67;
        QTest::newRow("F5") << 96 << quint32(XKB_KEY_F5) << 71;
        QTest::newRow("F12") << 111 << quint32(XKB_KEY_F12) << 96;
        QTest::newRow("F19") << 80 << quint32(XKB_KEY_F19) << 197;
        QTest::newRow("forward delete") << 117 << quint32(XKB_KEY_Delete) << 119;
        QTest::newRow("Home") << 115 << quint32(XKB_KEY_Home) << 110;
        QTest::newRow("Page Down") << 121 << quint32(XKB_KEY_Next) << 117;
        QTest::newRow("left") << 123 << quint32(XKB_KEY_Left) << 113;
        QTest::newRow("right") << 124 << quint32(XKB_KEY_Right) << 114;
        QTest::newRow("down") << 125 << quint32(XKB_KEY_Down) << 116;
        QTest::newRow("up") << 126 << quint32(XKB_KEY_Up) << 111;
        QTest::newRow("command") << 55 << quint32(XKB_KEY_Super_L) << 133;
        QTest::newRow("option") << 58 << quint32(XKB_KEY_Alt_L) << 64;
        QTest::newRow("keypad 1") << 83 << quint32(XKB_KEY_KP_1) << 87;
    }
    void tableBothWays()
    {
        QFETCH(int, virtualKeyCode);
        QFETCH(quint32, keysym);
        QFETCH(int, keycode);
        // The lookups return optionals, so a code missing from the table fails the comparison even
        // for A, whose code is 0.
        QCOMPARE(keycodes::keysym(virtualKeyCode), keysym);
        QCOMPARE(keycodes::virtualKeyCode(keysym), virtualKeyCode);
        QCOMPARE(keycodes::standardKeycode(virtualKeyCode), quint8(keycode));
        QCOMPARE(keycodes::virtualKeyCodeAt(quint8(keycode)), virtualKeyCode);
        // Through the standard keyboard map as well.
        const KeyboardMap map = KeyboardMap::standard();
        // The standard map has to agree with the table in both directions, although it looks keys
        // up through its keysyms.
        QCOMPARE(map.keycodeForVirtualKey(virtualKeyCode), quint8(keycode));
        QCOMPARE(map.virtualKeyCode(quint8(keycode)), virtualKeyCode);
    }

    // Every row goes both ways, and no two rows share a code, a keysym or a position.
    void everyRowIsOneToOne()
    {
        // Duplicates would break the reverse lookups, which can return just one row for a keysym
        // or a position.
        QSet<int> codes;
        QSet<quint32> syms;
        QSet<quint8> positions;
        for (auto row = keycodes::begin(); row != keycodes::end(); ++row) {
            QVERIFY2(!codes.contains(row->virtualKeyCode), qPrintable(QString::number(row->virtualKeyCode)));
            QVERIFY(!syms.contains(row->keysym));
            QVERIFY(!positions.contains(row->keycode));
            // Added only after the checks, since a row would otherwise find itself and count as a
            // duplicate.
            codes << row->virtualKeyCode;
            syms << row->keysym;
            positions << row->keycode;
            QCOMPARE(keycodes::virtualKeyCode(row->keysym), row->virtualKeyCode);
            QCOMPARE(keycodes::virtualKeyCodeAt(row->keycode), row->virtualKeyCode);
        }
    }

    void keysymsOutsideTheTable()
    {
        QCOMPARE(keycodes::virtualKeyCode(XKB_KEY_A), 0);           // capitals count as their letter
        QCOMPARE(keycodes::virtualKeyCode(XKB_KEY_KP_End), 83);     // the keypad with Num Lock off
        QCOMPARE(keycodes::virtualKeyCode(XKB_KEY_Cyrillic_ef), std::nullopt);
        // Zero is X's "no symbol", found on levels that type nothing, so it must not match a row.
        QCOMPARE(keycodes::virtualKeyCode(0), std::nullopt);
        QCOMPARE(keycodes::keysym(52), std::nullopt);               // a code with no key
        QCOMPARE(keycodes::keysym(-1), std::nullopt);
        QCOMPARE(keycodes::standardKeycode(200), std::nullopt);
    }

    // The current layout decides which key types a letter; where no key types it, the position decides.
    void layoutsOtherThanUs()
    {
        // French: A and Q trade places; the digits are shifted, with symbols on the plain level.
        const KeyboardMap french = mapOf({{24, XKB_KEY_a, XKB_KEY_A}, {38, XKB_KEY_q, XKB_KEY_Q},
                                          {10, XKB_KEY_ampersand, XKB_KEY_1}});
        // Code 0 is A, and this layout types it at keycode 24, not at the table's position 38.
        QCOMPARE(french.keycodeForVirtualKey(0), quint8(24));
        QCOMPARE(french.virtualKeyCode(24), 0);
        // Position 38 belongs to A in the table, but the keysym q comes first and gives 12.
        QCOMPARE(french.virtualKeyCode(38), 12);
        // The plain ampersand doesn't hide the digit key: it is 18 in both directions, while its
        // characters come from the plain level.
        QCOMPARE(french.virtualKeyCode(10), 18);
        QCOMPARE(french.keycodeForVirtualKey(18), quint8(10));
        QCOMPARE(french.charactersIgnoringModifiers(10), QStringLiteral("&"));

        // Russian: no key types a Latin letter, so the A position stands for A both ways.
        const KeyboardMap russian = mapOf({{38, XKB_KEY_Cyrillic_ef, XKB_KEY_Cyrillic_EF}});
        QCOMPARE(russian.virtualKeyCode(38), 0);
        QCOMPARE(russian.keycodeForVirtualKey(0), quint8(38));
        // Code and characters part ways here: the code follows the position, the text still
        // follows the layout.
        QCOMPARE(russian.charactersIgnoringModifiers(38), QStringLiteral("ф"));

        // F13 usually types a media keysym; its position still makes it F13.
        const KeyboardMap media = mapOf({{191, XKB_KEY_XF86Tools, 0}});
        QCOMPARE(media.virtualKeyCode(191), 105);
        QCOMPARE(media.keycodeForVirtualKey(105), quint8(191));

        // A key that is in no row and at no known position.
        QCOMPARE(media.virtualKeyCode(250), std::nullopt);
    }

    void charactersIgnoringModifiers_data()
    {
        QTest::addColumn<int>("keycode");
        QTest::addColumn<QString>("characters");
        QTest::newRow("a") << 38 << QStringLiteral("a");
        QTest::newRow("space") << 65 << QStringLiteral(" ");
        QTest::newRow("grave") << 49 << QStringLiteral("`");
        // Return and Esc do map to control characters, which are no use as a label, so the result
        // must be empty.
        QTest::newRow("Return types nothing to show") << 36 << QString();
        QTest::newRow("Esc") << 9 << QString();
        QTest::newRow("F5") << 71 << QString();
        QTest::newRow("an empty key") << 250 << QString();
        // The map starts at keycode 8; without a range check, 3 would index the keysyms at (3 - 8)
        // * 2 = -10.
        QTest::newRow("below the map") << 3 << QString();
    }
    void charactersIgnoringModifiers()
    {
        QFETCH(int, keycode);
        QFETCH(QString, characters);
        QCOMPARE(KeyboardMap::standard().charactersIgnoringModifiers(quint8(keycode)), characters);
    }

    void modifierMasks_data()
    {
        QTest::addColumn<quint32>("stored");
        QTest::addColumn<int>("x");
        QTest::newRow("none") << quint32(0) << 0;
        QTest::newRow("shift") << quint32(512) << 1;
        QTest::newRow("control") << quint32(4096) << 4;
        QTest::newRow("option is Alt on Mod1") << quint32(2048) << 8;
        QTest::newRow("command is Super on Mod4") << quint32(256) << 64;
        // 6912 is 256 + 512 + 2048 + 4096. In the last column + binds tighter than <<, so the
        // value stored is 77.
        QTest::newRow("all four") << quint32(6912) << 1 + 4 + 8 + 64;
        // The unknown bit 0x10000 is dropped without spoiling the rest: 2048 alone still gives 8.
        QTest::newRow("other bits are no modifier") << quint32(0x10000 | 2048) << 8;
    }
    void modifierMasks()
    {
        QFETCH(quint32, stored);
        QFETCH(int, x);
        QCOMPARE(int(KeyboardMap::standard().xModifiers(stored)), x);
    }

    // Alt, Super and Num Lock sit where the map puts them.
    void modifierRowsFollowTheMap()
    {
        const KeyboardMap standard = KeyboardMap::standard();
        // Row n of the map, counted from zero, is the X mask bit 1 << n. Num Lock sits in row 4,
        // Mod2, hence 16.
        QCOMPARE(int(standard.numLockMask()), 16);
        const KeyboardMap moved = mapOf({{64, XKB_KEY_Alt_L, XKB_KEY_Meta_L}, {133, XKB_KEY_Super_L, 0}},
                                        {QList<quint8>{50}, {66}, {37}, {}, {}, {64}, {}, {133}});
        // Alt's key 64 is now in row 5, so 1 << 5 is 32; Super's key 133 is in row 7, so 1 << 7 is
        // 128.
        QCOMPARE(int(moved.xModifiers(2048)), 32);  // Mod3
        QCOMPARE(int(moved.xModifiers(256)), 128);  // Mod5
        QCOMPARE(int(moved.numLockMask()), 0);      // no Num Lock key
        // The keysym says which modifier a key is; the row it was moved to changes only the mask.
        QCOMPARE(moved.modifierKey(64), ModifierFlags(Modifier::option));
        QCOMPARE(moved.modifierKey(133), ModifierFlags(Modifier::command));
    }

    void modifierKeys_data()
    {
        QTest::addColumn<int>("keycode");
        // Three answers are possible: a flag, empty flags for a modifier key that has no
        // counterpart among ours, and no value for a key that is no modifier at all.
        QTest::addColumn<std::optional<ModifierFlags>>("modifier");
        QTest::newRow("left Alt") << 64 << std::optional(ModifierFlags(Modifier::option));
        QTest::newRow("right Alt") << 108 << std::optional(ModifierFlags(Modifier::option));
        QTest::newRow("left Super") << 133 << std::optional(ModifierFlags(Modifier::command));
        QTest::newRow("right Super") << 134 << std::optional(ModifierFlags(Modifier::command));
        QTest::newRow("Shift") << 50 << std::optional(ModifierFlags(Modifier::shift));
        QTest::newRow("Control") << 105 << std::optional(ModifierFlags(Modifier::control));
        QTest::newRow("Caps Lock drives nothing of ours") << 66 << std::optional(ModifierFlags());
        QTest::newRow("Num Lock") << 77 << std::optional(ModifierFlags());
        QTest::newRow("a letter") << 38 << std::optional<ModifierFlags>();
    }
    void modifierKeys()
    {
        QFETCH(int, keycode);
        QFETCH(std::optional<ModifierFlags>, modifier);
        QCOMPARE(KeyboardMap::standard().modifierKey(quint8(keycode)), modifier);
    }

    void storedMasksAndFlags()
    {
        // 6400 is 256 + 2048 + 4096, that is command, option and control; storedMask must add up
        // to the same number again.
        const ModifierFlags flags = platform::modifierFlags(6400);
        QCOMPARE(flags, ModifierFlags(Modifier::command) | Modifier::option | Modifier::control);
        QCOMPARE(platform::storedMask(flags), quint32(6400));
        // The stored bit 0x10000 has no flag, so turning these flags back into a mask would give
        // 512 alone.
        QCOMPARE(platform::modifierFlags(0x10000 | 512), ModifierFlags(Modifier::shift));
        // Caps lock (0x10000) and the function-key flag (0x800000) are dropped from event flags.
        QCOMPARE(platform::relevantModifiers(0x10000 | 0x800000 | 0x80000), ModifierFlags(Modifier::option));
    }

    void displayButtons()
    {
        QCOMPARE(platform::displayButton(2), 2);
        // X uses buttons 4 to 7 for scrolling, so 3 and 4 go to 8 and 9; passed on unchanged, 4
        // would scroll.
        QCOMPARE(platform::displayButton(3), 8);
        QCOMPARE(platform::displayButton(4), 9);
        // Numbers on either side of 2 to 4 give no value, so a caller has to handle a button
        // without a counterpart.
        QCOMPARE(platform::displayButton(1), std::nullopt);
        QCOMPARE(platform::displayButton(5), std::nullopt);
    }
};

ONDREL_TEST(KeyMapTest)
#include "tst_keymap.moc"
