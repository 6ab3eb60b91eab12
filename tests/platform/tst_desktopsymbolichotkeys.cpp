// The desktop's shortcuts: accelerators, and the symbolic table built from them.
#include "platform/desktopsymbolichotkeys.h"
#include "testrunner.h"

#include <QTest>

using platform::DesktopSymbolicHotKeys;
using platform::Modifier;
using platform::ModifierFlags;

// Parsing is checked on single accelerators first, then entry(), which builds on it by choosing
// from a list in which some may not parse.
class DesktopSymbolicHotKeysTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void accelerators_data()
    {
        QTest::addColumn<QString>("accelerator");
        // Zero can't stand for "none", because it is the code of the A key, as the Mod1 and Mod4
        // row shows.
        QTest::addColumn<int>("keyCode"); // -1: none
        QTest::addColumn<ModifierFlags>("modifiers");
        QTest::newRow("Super space") << "<Super>space" << 49 << ModifierFlags(Modifier::command);
        QTest::newRow("Shift Super space") << "<Shift><Super>space" << 49 << (Modifier::shift | Modifier::command);
        QTest::newRow("Control Alt Tab") << "<Control><Alt>Tab" << 48 << (Modifier::control | Modifier::option);
        QTest::newRow("Primary is control") << "<Primary>k" << 40 << ModifierFlags(Modifier::control);
        QTest::newRow("Ctrl F5") << "<Ctrl>F5" << 96 << ModifierFlags(Modifier::control);
        QTest::newRow("Mod1 and Mod4") << "<Mod1><Mod4>a" << 0 << (Modifier::option | Modifier::command);
        QTest::newRow("names in any case") << "<super>SPACE" << 49 << ModifierFlags(Modifier::command);
        QTest::newRow("no modifier") << "space" << 49 << ModifierFlags();
        // The unknown modifier spoils the whole accelerator; dropping it would leave a plain
        // space, a shortcut the user never chose.
        QTest::newRow("Meta is none of ours") << "<Meta>space" << -1 << ModifierFlags();
        QTest::newRow("a key we have no code for") << "XF86Keyboard" << -1 << ModifierFlags();
        QTest::newRow("modifiers without a key") << "<Super>" << -1 << ModifierFlags();
        QTest::newRow("unknown name") << "<Super>nosuchkey" << -1 << ModifierFlags();
        QTest::newRow("empty") << "" << -1 << ModifierFlags();
    }
    void accelerators()
    {
        QFETCH(QString, accelerator);
        QFETCH(int, keyCode);
        QFETCH(ModifierFlags, modifiers);
        const auto parsed = DesktopSymbolicHotKeys::parseAccelerator(accelerator);
        // Rows with -1 expect no result at all, and their modifiers column is then not looked at.
        QCOMPARE(parsed.has_value(), keyCode >= 0);
        if (parsed) {
            QCOMPARE(parsed->virtualKeyCode, keyCode);
            QCOMPARE(parsed->modifiers, modifiers);
        }
    }

    // The first accelerator that names one of our keys makes the entry; none of them, or none at all (the
    // user cleared the setting), make a disabled one.
    void entries()
    {
        const QVariantMap enabled = DesktopSymbolicHotKeys::entry({"XF86Keyboard", "<Super>space", "<Control>a"});
        QCOMPARE(enabled.value("enabled").toBool(), true);
        const QVariantList parameters = enabled.value("value").toMap().value("parameters").toList();
        // XF86Keyboard has no code and is passed over, so <Super>space makes the entry and
        // <Control>a is not used. Its key code 49 is the second parameter, and command, as
        // 0x100000, the third.
        QCOMPARE(parameters, (QVariantList{qint64(65535), qint64(49), qint64(0x100000)}));
        QCOMPARE(DesktopSymbolicHotKeys::entry({}).value("enabled").toBool(), false);
        // An accelerator that can't be parsed ends like an empty list: an entry is still returned,
        // but disabled.
        QCOMPARE(DesktopSymbolicHotKeys::entry({"XF86Keyboard"}).value("enabled").toBool(), false);
    }
};

ONDREL_TEST(DesktopSymbolicHotKeysTest)
#include "tst_desktopsymbolichotkeys.moc"
