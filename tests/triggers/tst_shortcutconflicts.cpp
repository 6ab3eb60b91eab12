// Who else may react to a shortcut: the parsers of the launchers' settings, the system's table, the
// launchers' domains in our Preferences folder, and the warning.
#include "platform/desktopsymbolichotkeys.h"
#include "platform/fake/fakesymbolichotkeys.h"
#include "platform/preferences.h"
#include "platform/registry.h"
#include "temphome.h"
#include "testrunner.h"
#include "triggers/shortcutconflicts.h"

#include <QTest>

using ShortcutConflicts::Keys;

namespace {

// The four shortcuts share key code 49 and differ in their modifiers, so a match on the key alone
// would name the wrong owners.
const Shortcut commandSpace{49, 256, QStringLiteral("⌘Space")};
const Shortcut optionSpace{49, 2048, QStringLiteral("⌥Space")};
const Shortcut controlSpace{49, 4096, QStringLiteral("⌃Space")};
const Shortcut optionCommandSpace{49, 2304, QStringLiteral("⌥⌘Space")};

// Builds one row of the system's table: the parameters sit inside "value" and the switch beside
// it. An invalid variant leaves "enabled" out altogether, which is not the same as storing false.
QVariantMap entry(const QVariant &enabled, const QVariantList &parameters)
{
    QVariantMap e{{"value", QVariantMap{{"parameters", parameters}}}};
    if (enabled.isValid())
        e.insert("enabled", enabled);
    return e;
}

// Without a key the launcher is merely present and counts with its factory shortcut. Calling it
// again with a key replaces the earlier setting in the same domain.
void launcher(const char *domain, const char *key = nullptr, const QString &value = {})
{
    auto &preferences = platform::Preferences::domain(QString::fromLatin1(domain));
    // A domain exists once something is stored in it.
    preferences.set(QStringLiteral("present"), true);
    if (key)
        preferences.set(QString::fromLatin1(key), value);
}

} // namespace

class ShortcutConflictsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void raycastKeys_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<Keys>>("keys");
        // The text is split at the dashes: known words add their modifier bits and the number
        // becomes the key code.
        QTest::newRow("Option-49") << "Option-49" << std::optional(Keys{49, 2048});
        QTest::newRow("Command-Shift-40") << "Command-Shift-40" << std::optional(Keys{40, 768});
        QTest::newRow("all four") << "Control-Option-Shift-Command-49" << std::optional(Keys{49, 6912});
        QTest::newRow("a key code alone") << "49" << std::optional(Keys{49, 0});
        QTest::newRow("a sign") << "Option-+49" << std::optional(Keys{49, 2048});
        // Because a dash is always a separator, this reads as 49 and not as -49.
        QTest::newRow("empty pieces dropped") << "Option--49-" << std::optional(Keys{49, 2048});
        QTest::newRow("unknown words add nothing") << "Hyper-Option-49" << std::optional(Keys{49, 2048});
        // The lower-case word is treated like any unknown one. The result is key 49 with no
        // modifiers, not a failed parse.
        QTest::newRow("words are case-sensitive") << "option-49" << std::optional(Keys{49, 0});
        // A key name is not translated to its code. With no number there is no result, and
        // launcherOwners then assumes the factory shortcut.
        QTest::newRow("no key code") << "Option-Space" << std::optional<Keys>();
        QTest::newRow("nothing") << "" << std::optional<Keys>();
        QTest::newRow("only dashes") << "--" << std::optional<Keys>();
    }
    void raycastKeys()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<Keys>, keys);
        QCOMPARE(ShortcutConflicts::raycastKeys(text), keys);
    }

    void keyboardShortcutsKeys_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<Keys>>("keys");
        QTest::newRow("option + Space") << R"({"carbonKeyCode":49,"carbonModifiers":2048})" << std::optional(Keys{49, 2048});
        // 49.0 has no fraction, so it is accepted as the whole number 49.
        QTest::newRow("reals") << R"({"carbonKeyCode":49.0,"carbonModifiers":256})" << std::optional(Keys{49, 256});
        QTest::newRow("not JSON") << "Option-49" << std::optional<Keys>();
        QTest::newRow("an array") << "[49, 2048]" << std::optional<Keys>();
        QTest::newRow("a key missing") << R"({"carbonKeyCode":49})" << std::optional<Keys>();
        // Stricter than Shortcut::current(), which does accept numbers stored as text.
        QTest::newRow("a number as text") << R"({"carbonKeyCode":"49","carbonModifiers":2048})" << std::optional<Keys>();
        // 1e300 is a valid JSON number but fits no integer type, so its range must be checked
        // before it is converted.
        QTest::newRow("too large") << R"({"carbonKeyCode":1e300,"carbonModifiers":2048})" << std::optional<Keys>();
    }
    void keyboardShortcutsKeys()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<Keys>, keys);
        QCOMPARE(ShortcutConflicts::keyboardShortcutsKeys(text), keys);
    }

    void systemOwners_data()
    {
        QTest::addColumn<Shortcut>("shortcut");
        QTest::addColumn<QVariantMap>("table");
        QTest::addColumn<QStringList>("owners");
        // The second number is the key code and the third holds the modifier flags. These are not
        // the bits of a Shortcut: control is 262144 here and 4096 there, so the two must be
        // translated before comparing.
        const QVariantList controlSpaceParameters{32, 49, 262144};
        // With no entry in the table Spotlight still counts on its default keys. The same holds
        // for the Finder search, but not for the input sources further down.
        QTest::newRow("Spotlight by default") << commandSpace << QVariantMap() << QStringList{"Spotlight"};
        // The entry has Spotlight's usual keys, so it is the false switch alone that removes it
        // from the owners.
        QTest::newRow("Spotlight switched off")
            << commandSpace << QVariantMap{{"64", entry(false, {32, 49, 1048576})}} << QStringList();
        QTest::newRow("Finder search by default") << optionCommandSpace << QVariantMap() << QStringList{"Spotlight's Finder search"};
        QTest::newRow("input sources only when the system has them") << controlSpace << QVariantMap() << QStringList();
        QTest::newRow("previous input source enabled")
            << controlSpace << QVariantMap{{"60", entry(true, controlSpaceParameters)}}
            << QStringList{"the previous input source"};
        QTest::newRow("enabled as a number") << controlSpace << QVariantMap{{"60", entry(1, controlSpaceParameters)}}
                                             << QStringList{"the previous input source"};
        // A missing switch counts as off, even though the parameters match.
        QTest::newRow("enabled missing") << controlSpace << QVariantMap{{"60", entry(QVariant(), controlSpaceParameters)}}
                                         << QStringList();
        // Exactly three parameters are expected. Both this row and the one with four hold matching
        // numbers but are ignored for their length.
        QTest::newRow("two parameters") << controlSpace << QVariantMap{{"60", entry(true, {49, 262144})}} << QStringList();
        QTest::newRow("four parameters") << controlSpace << QVariantMap{{"60", entry(true, {32, 49, 262144, 0})}}
                                         << QStringList();
        QTest::newRow("a parameter that is no number")
            << controlSpace << QVariantMap{{"60", entry(true, {"x", 49, 262144})}} << QStringList();
        // Flags that are none of the four modifiers are removed before comparing, so the entry
        // still equals plain control.
        QTest::newRow("other flag bits ignored")
            << controlSpace << QVariantMap{{"60", entry(true, {32, 49, 262144 | 0x10000 | 0x800000})}}
            << QStringList{"the previous input source"};
        // An entry that is there but unreadable silences Spotlight; its default applies only when
        // the table has no entry at all.
        QTest::newRow("an entry that is no dictionary") << commandSpace << QVariantMap{{"64", "on"}} << QStringList();
        // 0x180000 is 0x100000 for command plus 0x80000 for option. Two owners can therefore share
        // the same keys, and both are named.
        QTest::newRow("Spotlight moved onto the Finder search's keys, in id order")
            << optionCommandSpace << QVariantMap{{"64", entry(true, {32, 49, 0x180000})}}
            << QStringList{"Spotlight", "Spotlight's Finder search"};
        // GNOME's switching keys, as the desktop reader makes them.
        QTest::newRow("GNOME's next input source")
            << commandSpace << QVariantMap{{"61", platform::DesktopSymbolicHotKeys::entry({"<Super>space"})}}
            << QStringList{"the next input source", "Spotlight"};
    }
    void systemOwners()
    {
        QFETCH(Shortcut, shortcut);
        QFETCH(QVariantMap, table);
        QFETCH(QStringList, owners);
        // The table is handed in as an argument, so these rows need no installed service, unlike
        // the test of the warning.
        QCOMPARE(ShortcutConflicts::systemOwners(shortcut, table), owners);
    }

    // A launcher counts when its settings domain is in our Preferences folder.
    void launcherOwners()
    {
        TempHome home;
        QCOMPARE(ShortcutConflicts::launcherOwners(optionSpace), QStringList());
        launcher("com.raycast.macos");
        launcher("com.openai.chat");
        launcher("com.runningwithcrayons.Alfred");
        QCOMPARE(ShortcutConflicts::launcherOwners(optionSpace), (QStringList{"Raycast", "ChatGPT", "Alfred"}));
        QCOMPARE(ShortcutConflicts::launcherOwners(commandSpace), QStringList());

        // Each launcher stores its shortcut in its own format, dashed words here and JSON text in
        // the next call. Both now mean command + Space.
        launcher("com.raycast.macos", "raycastGlobalHotkey", "Command-49");
        launcher("com.openai.chat", "KeyboardShortcuts_toggleLauncher", R"({"carbonKeyCode":49,"carbonModifiers":256})");
        // Alfred has no setting of its own here and stays on option + Space, while the other two
        // have moved away.
        QCOMPARE(ShortcutConflicts::launcherOwners(optionSpace), QStringList{"Alfred"});
        QCOMPARE(ShortcutConflicts::launcherOwners(commandSpace), (QStringList{"Raycast", "ChatGPT"}));

        // Settings that cannot be read stand for the launchers' factory option + Space.
        launcher("com.raycast.macos", "raycastGlobalHotkey", "Command-Space");
        // This is valid JSON, but both numbers are missing, so it counts as unreadable just like
        // the key name in the setting above.
        launcher("com.openai.chat", "KeyboardShortcuts_toggleLauncher", "{}");
        QCOMPARE(ShortcutConflicts::launcherOwners(optionSpace), (QStringList{"Raycast", "ChatGPT", "Alfred"}));
    }

    void warning()
    {
        TempHome home;
        // Declared before the ScopedService that registers it, so it is destroyed after the
        // registration has ended.
        platform::FakeSymbolicHotKeys system;
        platform::ScopedService<platform::SymbolicHotKeys> installed(system);
        QCOMPARE(ShortcutConflicts::warning(controlSpace), std::nullopt);
        // The fake's table is still empty, so this is Spotlight's default. The sentence uses the
        // readable name of the shortcut, not the symbols of its label.
        QCOMPARE(ShortcutConflicts::warning(commandSpace), QStringLiteral("Super+Space may also open Spotlight."));
        launcher("com.raycast.macos");
        launcher("com.runningwithcrayons.Alfred");
        QCOMPARE(ShortcutConflicts::owners(optionSpace), (QStringList{"Raycast", "Alfred"}));
        QCOMPARE(ShortcutConflicts::warning(optionSpace), QStringLiteral("Alt+Space may also open Raycast and Alfred."));
        // Added last, yet it appears between Raycast and Alfred below: the launchers are listed in
        // a fixed order, not in the order they were stored.
        launcher("com.openai.chat");
        // Changed after the service was installed, so the warning has to read the table afresh on
        // each call. System owners come before the launchers.
        system.table.insert("61", platform::DesktopSymbolicHotKeys::entry({"<Alt>space"}));
        // Two names are joined by "and" alone, while a longer list takes commas, including one
        // before the "and".
        QCOMPARE(ShortcutConflicts::warning(optionSpace),
                 QStringLiteral("Alt+Space may also open the next input source, Raycast, ChatGPT, and Alfred."));
    }
};

ONDREL_TEST(ShortcutConflictsTest)
#include "tst_shortcutconflicts.moc"
