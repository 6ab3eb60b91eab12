/*
 * Checks how the application's settings read from the preferences store: factory defaults, stored
 * values that are kept, clamped or replaced, a legacy key, and the raw values behind the enums.
 * Tests that touch the store create a TempHome first, then register defaults or store values, and
 * only then read. Most reads go through readSetting(), which turns a getter's result into text, so
 * that settings of different types fit one table of expected strings. A second table ties
 * registered keys to getters and is compared with the schema in both directions. Slots ending in
 * _data supply the rows on which QTest runs the slot of the same name.
 */
#include "platform/preferences.h"
#include "ring/brand.h"
#include "ring/dropactiongroups.h"
#include "ring/ringitem.h"
#include "ring/settings.h"

#include "temphome.h"
#include "testrunner.h"

#include <QDir>
#include <QSet>
#include <QTest>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <utility>

namespace {

// Asks for the standard store on each call instead of keeping a reference, so the tests and the
// getters of Settings are meant to meet in the same store.
platform::Preferences &store()
{
    return platform::Preferences::standard();
}

// Every getter by name, its result as text (raw values for the enums), so one table can check them all.
QString readSetting(const QString &getter)
{
    // The map is built once, but it holds functions, not values: each lookup calls the getter
    // again. That matters because a test may read the same setting before and after registering,
    // and the next test starts with other stored values.
    static const std::map<QString, std::function<QString()>> getters{
        {"windowLayout", [] { return toRaw(Settings::windowLayout()); }},
        {"showsThumbnails", [] { return QVariant(Settings::showsThumbnails()).toString(); }},
        {"middleClick", [] { return QVariant(Settings::middleClick()).toString(); }},
        {"mouseButton", [] { return QString::number(toRaw(Settings::mouseButton())); }},
        {"ringStyle", [] { return toRaw(Settings::ringStyle()); }},
        {"appSet", [] { return toRaw(Settings::appSet()); }},
        {"hideDock", [] { return QVariant(Settings::hideDock()).toString(); }},
        {"showPlaces", [] { return QVariant(Settings::showPlaces()).toString(); }},
        {"accessibleOutline", [] { return QVariant(Settings::accessibleOutline()).toString(); }},
        {"previewSize", [] { return QString::number(Settings::previewSize()); }},
        {"movesPointer", [] { return QVariant(Settings::movesPointer()).toString(); }},
        {"notificationBadges", [] { return QVariant(Settings::notificationBadges()).toString(); }},
        {"haptics", [] { return QVariant(Settings::haptics()).toString(); }},
        {"doubleTapForLastApp", [] { return QVariant(Settings::doubleTapForLastApp()).toString(); }},
        {"currentAppPick", [] { return toRaw(Settings::currentAppPick()); }},
        {"iconSize", [] { return toRaw(Settings::iconSize()); }},
        {"background.vesk", [] { return toRaw(Settings::background(RingStyle::vesk)); }},
        {"background.aura", [] { return toRaw(Settings::background(RingStyle::aura)); }},
        {"background.outline", [] { return toRaw(Settings::background(RingStyle::outline)); }},
        {"background.glass", [] { return toRaw(Settings::background(RingStyle::glass)); }},
        {"folderOnRing", [] { return QVariant(DropResultsFolder::onRing()).toString(); }},
        {"dropResults", [] { return toRaw(Settings::dropResults()); }},
        {"dropFolderOnRing", [] { return QVariant(Settings::dropFolderOnRing()).toString(); }},
    };
    // A misspelt name gives a marker text instead of a dereferenced end(). The marker matches no
    // expected value, so the comparison fails and its output names the getter.
    const auto it = getters.find(getter);
    return it == getters.end() ? QStringLiteral("<no getter %1>").arg(getter) : it->second();
}

// The getter that reads each registered key.
const std::map<QString, QString> &getterOfKey()
{
    // Key and getter names often differ, as with "apps" and appSet, so the pairs are spelled out.
    // A newly registered key needs an entry here and a getter in readSetting(); without the entry,
    // the schema tests below fail. Keys that are not registered, such as background.outline, must
    // stay out, even where readSetting() can read them.
    static const std::map<QString, QString> getters{
        {"windowLayout", "windowLayout"},
        {"windowThumbnails", "showsThumbnails"},
        {"middleClickTrigger", "middleClick"},
        {"ringStyle", "ringStyle"},
        {"apps", "appSet"},
        {"hideDock", "hideDock"},
        {"showPlaces", "showPlaces"},
        {"outlineForAccessibility", "accessibleOutline"},
        {"previewSize", "previewSize"},
        {"movePointerToWindow", "movesPointer"},
        {"notificationBadges", "notificationBadges"},
        {"trackpadHaptics", "haptics"},
        {"doubleTapForLastApp", "doubleTapForLastApp"},
        {"pickingCurrentApp", "currentAppPick"},
        {"mouseButton", "mouseButton"},
        {"ringIconSize", "iconSize"},
        {"background.vesk", "background.vesk"},
        {"background.aura", "background.aura"},
        {"dropResults", "dropResults"},
        {"dropFolderOnRing", "dropFolderOnRing"},
    };
    return getters;
}

// Gives the exact QVariant type that a factory value of a schema type must hold. The test compares
// type ids, so a default written as a plain int would fail for an integer row, which needs a
// 64-bit value.
QMetaType::Type storedType(SettingsSchema::Type type)
{
    switch (type) {
    case SettingsSchema::Type::boolean: return QMetaType::Bool;
    case SettingsSchema::Type::integer: return QMetaType::LongLong;
    case SettingsSchema::Type::real: return QMetaType::Double;
    case SettingsSchema::Type::text: return QMetaType::QString;
    // An array of texts is expected as a list of variants, not as a QStringList, which has a
    // different type id.
    case SettingsSchema::Type::textArray: return QMetaType::QVariantList;
    case SettingsSchema::Type::data: return QMetaType::QByteArray;
    }
    // Reached only by a value outside the cases above. The switch has no default label, so
    // compilers that warn about unhandled enumerators can point out a new schema type. UnknownType
    // then matches no valid factory value.
    return QMetaType::UnknownType;
}

// Every case of a closed set goes to its raw value and back, raw values are distinct, and the table lists
// the cases in declaration order.
template <class E>
void checkRawTable(const char *name)
{
    // An empty list would skip the loop and pass the size comparison as 0 against 0, so it is
    // ruled out first. A failing check in here returns from this helper only; the calling test is
    // marked failed but goes on to its next line.
    const QList<E> cases = allCases<E>();
    QVERIFY2(!cases.isEmpty(), name);
    QSet<QString> raws;
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const E value = cases[i];
        const auto raw = toRaw(value);
        QVERIFY2(fromRaw<E>(raw) == std::optional(value), name);
        // Raw values are texts for most enums and integers for MouseButton. Going through QVariant
        // brings both to text, so 3 becomes "3" and one kind of set serves both.
        raws.insert(QVariant(raw).toString());
        // Each case must have a larger underlying value than the one before, which also rules out
        // a case listed twice. The first case has no predecessor to compare with.
        if (i > 0)
            QVERIFY2(qToUnderlying(cases[i - 1]) < qToUnderlying(value), name);
    }
    // A set drops duplicates, so two cases sharing a raw value leave it smaller than the list of
    // cases.
    QCOMPARE(raws.size(), cases.size());
}

} // namespace

// Holds no data members: what a test needs is local to its slot, so tests do not depend on one
// another through this object.
class SettingsTest final : public QObject {
    Q_OBJECT

private slots:
    void freshStoreReadsTheFactoryDefaults_data()
    {
        QTest::addColumn<QString>("getter");
        QTest::addColumn<QString>("expected");
        // The expected texts are what readSetting() yields: Booleans as "true" or "false", enums
        // as raw values, and the preview size of 280.0 as "280" without decimals. The getter's
        // name doubles as the row name in the test output.
        const std::pair<const char *, const char *> rows[] = {
            {"windowLayout", "arc"}, {"showsThumbnails", "false"},
            {"middleClick", "true"}, {"mouseButton", "2"}, {"ringStyle", "glass"}, {"appSet", "dockAndOpen"},
            {"hideDock", "false"},
            {"showPlaces", "true"}, {"accessibleOutline", "true"},
            {"previewSize", "280"}, {"movesPointer", "true"}, {"notificationBadges", "true"}, {"haptics", "false"},
            {"doubleTapForLastApp", "true"}, {"currentAppPick", "nothing"}, {"iconSize", "medium"},
            {"background.vesk", "disc"}, {"background.aura", "veil"}, {"background.glass", "disc"},
        };
        for (const auto &[getter, expected] : rows)
            QTest::newRow(getter) << QString::fromLatin1(getter) << QString::fromLatin1(expected);
    }

    void freshStoreReadsTheFactoryDefaults()
    {
        QFETCH(QString, getter);
        QFETCH(QString, expected);
        // Nothing is stored between this line and the read, so the value can come only from the
        // defaults.
        TempHome home;
        Settings::registerDefaults();
        QCOMPARE(readSetting(getter), expected);
        // Registering and reading never write anything.
        QVERIFY(!QFile::exists(store().filePath()));
    }

    void registersExactlyTheTwentyDefaults()
    {
        TempHome home;
        Settings::registerDefaults();
        const QStringList keys{
            "windowLayout", "windowThumbnails", "middleClickTrigger", "ringStyle", "apps", "hideDock",
            "showPlaces", "outlineForAccessibility", "previewSize", "movePointerToWindow", "notificationBadges",
            "trackpadHaptics", "doubleTapForLastApp", "pickingCurrentApp", "mouseButton", "ringIconSize",
            "background.vesk", "background.aura", "dropResults", "dropFolderOnRing"};
        // object() is asked rather than storedObject(), since registered defaults are visible
        // through it without having been stored.
        for (const QString &key : keys)
            QVERIFY2(store().object(key).isValid(), qPrintable(key));
        QCOMPARE(store().object("mouseButton").toLongLong(), 2);
        QCOMPARE(store().object("previewSize").toDouble(), 280.0);
        QCOMPARE(store().object("dropResults").toString(), QStringLiteral("ondrelFolder"));
        QCOMPARE(store().object("ringStyle").toString(), QStringLiteral("glass"));
        // Only the registered keys: the other backgrounds and the legacy key stay unset.
        QVERIFY(!store().object("background.glass").isValid());
        // Registering must not bring the legacy key into being, because its presence changes the
        // default background of the aura style.
        QVERIFY(!store().object("haloVeil").isValid());
    }

    // One table over the schema: each registered row is what registerDefaults() registers, with the row's
    // type, and the key's getter reads the row's default both before registering and after.
    void schemaRowsAgreeWithRegistrationAndGetters_data()
    {
        QTest::addColumn<QString>("key");
        for (const SettingsSchema::Row &row : SettingsSchema::rows())
            QTest::newRow(qPrintable(row.key)) << row.key;
    }

    void schemaRowsAgreeWithRegistrationAndGetters()
    {
        QFETCH(QString, key);
        // The key was taken from rows() by the data slot, so the lookup is expected to find a row
        // and the result is dereferenced directly.
        const SettingsSchema::Row row = *SettingsSchema::row(key);
        QCOMPARE(SettingsSchema::factoryDefault(key), row.factory);
        // A row may have no factory value, and then there is no type to compare.
        if (row.factory.isValid())
            QCOMPARE(row.factory.typeId(), int(storedType(row.type)));
        TempHome home;
        const auto getter = getterOfKey().find(key);
        // Unregistered rows take a shorter path: after registering, the store must still give
        // nothing for the key, and the key must not appear in getterOfKey().
        if (!row.registered) {
            Settings::registerDefaults();
            QVERIFY(!store().object(key).isValid());
            QVERIFY2(getter == getterOfKey().end(), "a key with a getter of Settings is registered");
            return;
        }
        // This check also guards the uses of getter->second below: when it fails, the macro
        // returns before the end iterator can be dereferenced.
        QVERIFY2(getter != getterOfKey().end(), "every registered key has a getter");
        // The default as text must have the form readSetting() produces. A real 280.0 gives "280"
        // on both sides, and a Boolean gives "true" or "false".
        const QString factoryText = row.factory.toString();
        // The first read happens before registration, so it shows that the getter finds the
        // default without it. Moving registerDefaults() above this line would lose that check.
        QCOMPARE(readSetting(getter->second), factoryText);
        Settings::registerDefaults();
        QCOMPARE(store().object(key), row.factory);
        QCOMPARE(readSetting(getter->second), factoryText);
    }

    void everyRegisteredKeyIsARowOfTheSchema()
    {
        QStringList registered;
        for (const SettingsSchema::Row &row : SettingsSchema::rows())
            if (row.registered)
                registered << row.key;
        QStringList keys;
        for (const auto &[key, getter] : getterOfKey())
            keys << key;
        // Both lists are sorted so that the order of rows in the schema does not matter. Equality
        // works both ways: a registered row without a getter fails, and so does a getter entry
        // without a registered row.
        registered.sort();
        keys.sort();
        QCOMPARE(registered, keys);
        // The count is fixed on purpose by the test: registering another key means changing this
        // number and, to keep it covered, the key list in registersExactlyTheTwentyDefaults().
        QCOMPARE(registered.size(), 20);
        // An unknown key must give an empty result from both lookups, not a made-up row or value.
        QVERIFY(!SettingsSchema::row("noSuchKey"));
        QVERIFY(!SettingsSchema::factoryDefault("noSuchKey").isValid());
    }

    void storedValuesReadWithFallbacksAndClamps_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("getter");
        QTest::addColumn<QString>("expected");
        // The values are streamed in the order in which the columns were added above; QTest checks
        // each value's type against its column. A text literal passed as stored becomes a QVariant
        // holding a QString.
        const auto row = [](const char *name, const char *key, const QVariant &stored, const char *getter,
                            const char *expected) {
            QTest::newRow(name) << QString::fromLatin1(key) << stored << QString::fromLatin1(getter)
                                << QString::fromLatin1(expected);
        };
        row("layout column", "windowLayout", "column", "windowLayout", "column");
        row("layout off", "windowLayout", "off", "windowLayout", "off");
        // Raw values are matched with case: "Column" is not "column", so the read falls back to
        // the default "arc".
        row("layout wrong case", "windowLayout", "Column", "windowLayout", "arc");
        row("layout not a text", "windowLayout", 1, "windowLayout", "arc");
        row("apps openOnly", "apps", "openOnly", "appSet", "openOnly");
        row("apps pinned", "apps", "pinnedAndOpen", "appSet", "pinnedAndOpen");
        row("apps wrong case", "apps", "OpenOnly", "appSet", "dockAndOpen");
        row("icon size extraLarge", "ringIconSize", "extraLarge", "iconSize", "extraLarge");
        row("icon size unknown", "ringIconSize", "huge", "iconSize", "medium");
        row("style vesk", "ringStyle", "vesk", "ringStyle", "vesk");
        // "halo" is not a raw value of RingStyle, so it falls back like any unknown text.
        // "liquidGlass" below is a real case, but it is not available here and ends at the same
        // default.
        row("style old halo", "ringStyle", "halo", "ringStyle", "glass");
        row("style wrong case", "ringStyle", "Vesk", "ringStyle", "glass");
        row("style liquidGlass unavailable", "ringStyle", "liquidGlass", "ringStyle", "glass");
        // The width is held between 280 and 640: 100 is raised to 280, 1000 is lowered to 640, and
        // 300 passes unchanged. The lower bound is also the factory value.
        row("preview below", "previewSize", 100.0, "previewSize", "280");
        row("preview above", "previewSize", 1000.0, "previewSize", "640");
        row("preview inside", "previewSize", 300.0, "previewSize", "300");
        // The setting is a real number, yet an integer in the store must be read as well.
        row("preview integer", "previewSize", 500, "previewSize", "500");
        // NaN compares false with any bound, so an ordinary clamp cannot be relied on to bring it
        // into range; the expected result is 280. Infinity does compare, and ends at the upper
        // bound.
        row("preview NaN", "previewSize", std::numeric_limits<double>::quiet_NaN(), "previewSize", "280");
        row("preview infinite", "previewSize", std::numeric_limits<double>::infinity(), "previewSize", "640");
        // Buttons 2 to 4 are accepted. The rows try both sides of that range: 1 and 5 return to
        // the default 2 instead of moving to the nearest bound, unlike the preview width.
        row("button 0", "mouseButton", 0, "mouseButton", "2");
        row("button 1", "mouseButton", 1, "mouseButton", "2");
        row("button 3", "mouseButton", 3, "mouseButton", "3");
        row("button 4", "mouseButton", 4, "mouseButton", "4");
        row("button 5", "mouseButton", 5, "mouseButton", "2");
        row("pick hide", "pickingCurrentApp", "hide", "currentAppPick", "hide");
        row("pick minimize", "pickingCurrentApp", "minimize", "currentAppPick", "minimize");
        row("pick capitalised", "pickingCurrentApp", "Hide", "currentAppPick", "nothing");
        row("vesk veil", "background.vesk", "veil", "background.vesk", "veil");
        row("vesk unknown", "background.vesk", "fog", "background.vesk", "disc");
        row("aura unknown", "background.aura", "fog", "background.aura", "veil");
        row("aura stored disc", "background.aura", "disc", "background.aura", "disc");
        // This key has no registered default and the style offers no background choice, but a
        // value stored under it is still read.
        row("outline has a key too", "background.outline", "none", "background.outline", "none");
        // The Boolean rows store the opposite of the factory default, so a getter that ignored the
        // store would fail.
        row("middle click off", "middleClickTrigger", false, "middleClick", "false");
        row("hide dock on", "hideDock", true, "hideDock", "true");
        row("places off", "showPlaces", false, "showPlaces", "false");
        row("outline off", "outlineForAccessibility", false, "accessibleOutline", "false");
        row("glide off", "movePointerToWindow", false, "movesPointer", "false");
        row("badges off", "notificationBadges", false, "notificationBadges", "false");
        row("haptics on", "trackpadHaptics", true, "haptics", "true");
        row("double tap off", "doubleTapForLastApp", false, "doubleTapForLastApp", "false");
        // Screen capture needs no permission on X11, so the setting alone decides.
        row("thumbnails on", "windowThumbnails", true, "showsThumbnails", "true");
    }

    void storedValuesReadWithFallbacksAndClamps()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, stored);
        QFETCH(QString, getter);
        QFETCH(QString, expected);
        TempHome home;
        Settings::registerDefaults();
        // The value is set after registering, to show that a stored value takes precedence over
        // the registered default.
        store().set(key, stored);
        QCOMPARE(readSetting(getter), expected);
        // Reads never write back: a clamped width or an unavailable style stays as stored.
        QCOMPARE(store().storedObject(key).toString(), storedText(stored));
    }

    void missingValuesWithoutRegistrationReadTheFactoryDefaults()
    {
        TempHome home;
        // A process that reads before registering gets the factory defaults, the Booleans whose default is
        // true included; keys kept elsewhere without a factory value read as the store gives them.
        QCOMPARE(readSetting("middleClick"), QStringLiteral("true"));
        // A plain toBool() on a missing value gives false, so the settings that default to true
        // are the ones that show whether the factory value is used.
        QCOMPARE(readSetting("showPlaces"), QStringLiteral("true"));
        QCOMPARE(readSetting("dropFolderOnRing"), QStringLiteral("true"));
        QCOMPARE(readSetting("haptics"), QStringLiteral("false"));
        QCOMPARE(readSetting("mouseButton"), QStringLiteral("2"));
        QCOMPARE(readSetting("previewSize"), QStringLiteral("280"));
        QCOMPARE(readSetting("ringStyle"), QStringLiteral("glass"));
        QCOMPARE(readSetting("background.aura"), QStringLiteral("veil"));
        QCOMPARE(readSetting("background.vesk"), QStringLiteral("disc"));
        // Two keys read through the schema directly: the first gives a valid false, the second an
        // invalid QVariant. A caller can tell "off" from "not set".
        QCOMPARE(SettingsSchema::read(QStringLiteral("SUEnableAutomaticChecks")), QVariant(false));
        QVERIFY(!SettingsSchema::read(QStringLiteral("shortcut.label")).isValid());
    }

    void legacyHaloVeilDecidesTheAuraDefault_data()
    {
        // An invalid QVariant in either of the first two columns means that the key is not stored
        // at all.
        QTest::addColumn<QVariant>("haloVeil");
        QTest::addColumn<QVariant>("aura");
        QTest::addColumn<QString>("expected");
        QTest::newRow("false") << QVariant(false) << QVariant() << "none";
        QTest::newRow("true") << QVariant(true) << QVariant() << "veil";
        // Only a real Boolean false turns the veil off. The text "false" and the integer 0 would
        // both convert to false through toBool(), so the type has to be looked at before the
        // value.
        QTest::newRow("text false") << QVariant("false") << QVariant() << "veil";
        QTest::newRow("integer 0") << QVariant(0) << QVariant() << "veil";
        QTest::newRow("absent") << QVariant() << QVariant() << "veil";
        // Here haloVeil alone would lead to "none", but an explicitly stored background has
        // priority over the legacy key.
        QTest::newRow("stored aura wins") << QVariant(false) << QVariant("disc") << "disc";
    }

    void legacyHaloVeilDecidesTheAuraDefault()
    {
        QFETCH(QVariant, haloVeil);
        QFETCH(QVariant, aura);
        QFETCH(QString, expected);
        TempHome home;
        // Values are stored before registerDefaults() runs, as they would be for a user who
        // already has preferences, so a default chosen at registration can take them into account.
        if (haloVeil.isValid())
            store().set("haloVeil", haloVeil);
        if (aura.isValid())
            store().set("background.aura", aura);
        Settings::registerDefaults();
        QCOMPARE(toRaw(Settings::background(RingStyle::aura)), expected);
    }

    void enumsRoundTripTheirRawValues()
    {
        // The extra parentheses around the list are needed: the preprocessor does not treat braces
        // as grouping, so the commas would otherwise split the macro's arguments.
        QCOMPARE(allCases<RingStyle>(), (QList<RingStyle>{RingStyle::liquidGlass, RingStyle::glass, RingStyle::vesk,
                                                          RingStyle::aura, RingStyle::orbit, RingStyle::outline}));
        const auto check = [](auto cases) {
            // The loop variable is a plain copy, so decltype(value) is the enum type itself. With
            // const auto & it would be a const reference and no longer a suitable argument for
            // fromRaw.
            for (auto value : cases) {
                QCOMPARE(fromRaw<decltype(value)>(toRaw(value)), std::optional(value));
                QVERIFY(!title(value).isEmpty());
            }
        };
        check(allCases<WindowLayout>());
        check(allCases<RingStyle>());
        check(allCases<RingIconSize>());
        check(allCases<AppSet>());
        check(allCases<RingBackground>());
        check(allCases<MouseButton>());
        check(allCases<CurrentAppPick>());
        checkRawTable<WindowLayout>("WindowLayout");
        checkRawTable<RingStyle>("RingStyle");
        checkRawTable<RingIconSize>("RingIconSize");
        checkRawTable<AppSet>("AppSet");
        checkRawTable<RingBackground>("RingBackground");
        checkRawTable<MouseButton>("MouseButton");
        checkRawTable<CurrentAppPick>("CurrentAppPick");
        // These three enums go through the raw table check only, without the check for a title
        // made by the lambda.
        checkRawTable<DropActionGroup>("DropActionGroup");
        checkRawTable<DropResults>("DropResults");
        checkRawTable<RingItem::Kind>("RingItem::Kind");
        QCOMPARE(toRaw(MouseButton::back), 3);
        QCOMPARE(toRaw(DropResults::ondrelFolder), QStringLiteral("ondrelFolder"));
        QCOMPARE(allCases<DropActionGroup>(), (QList<DropActionGroup>{DropActionGroup::convert, DropActionGroup::tools}));
        QCOMPARE(fromRaw<RingItem::Kind>("Website"), std::nullopt);
        // Lookup does not ignore case: "dockandopen" differs from the raw value dockAndOpen only
        // in its capitals and yields no case. An empty text yields none either.
        QCOMPARE(fromRaw<AppSet>("dockandopen"), std::nullopt);
        QCOMPARE(fromRaw<RingIconSize>(""), std::nullopt);
        // 1 and 5 lie just outside the accepted buttons 2 to 4; 0 and a negative number must be
        // refused too, not wrapped or clamped.
        for (qint64 raw : {0, 1, 5, -2})
            QCOMPARE(fromRaw<MouseButton>(raw), std::nullopt);
        QCOMPARE(title(RingStyle::vesk), QStringLiteral("Vesk slice"));
        QCOMPARE(detail(WindowLayout::off), QStringLiteral("No windows: the ring switches apps only."));
        QCOMPARE(title(CurrentAppPick::nothing), QStringLiteral("Does nothing"));
        QCOMPARE(scale(RingIconSize::small), 0.85);
        QCOMPARE(scale(RingIconSize::extraLarge), 1.4);
    }

    void stylesOfferedHere()
    {
        // An unavailable style remains a case of the enum with a raw value; it is only left out of
        // availableStyles(). The default style has to be one of those offered.
        QVERIFY(!isAvailable(RingStyle::liquidGlass));
        QCOMPARE(Brand::defaultStyle(), RingStyle::glass);
        QCOMPARE(availableStyles(), (QList<RingStyle>{RingStyle::glass, RingStyle::vesk, RingStyle::aura,
                                                      RingStyle::orbit, RingStyle::outline}));
        for (RingStyle style : allCases<RingStyle>()) {
            QCOMPARE(hasBackgroundChoice(style), style == RingStyle::vesk || style == RingStyle::aura);
            // Stored backgrounds are found by this key, made from the style's raw value, as in
            // "background.vesk". Renaming a raw value would therefore also move the key, and
            // values stored earlier would no longer be found.
            QCOMPARE(Settings::backgroundKey(style), "background." + toRaw(style));
            QCOMPARE(standardBackground(style), style == RingStyle::aura ? RingBackground::veil : RingBackground::disc);
        }
    }

    void currentAppPickActsOnlyOnTheFrontmostApp_data()
    {
        QTest::addColumn<CurrentAppPick>("pick");
        QTest::addColumn<std::optional<qint32>>("frontmost");
        QTest::addColumn<std::optional<CurrentAppPick>>("expected");
        QTest::newRow("hide frontmost") << CurrentAppPick::hide << std::optional<qint32>(42)
                                        << std::optional(CurrentAppPick::hide);
        QTest::newRow("minimize frontmost") << CurrentAppPick::minimize << std::optional<qint32>(42)
                                            << std::optional(CurrentAppPick::minimize);
        QTest::newRow("hide other") << CurrentAppPick::hide << std::optional<qint32>(7)
                                    << std::optional<CurrentAppPick>();
        // With no frontmost app, the empty optional must not count as a match for the picked one.
        QTest::newRow("hide no frontmost") << CurrentAppPick::hide << std::optional<qint32>()
                                           << std::optional<CurrentAppPick>();
        // "nothing" on the frontmost app gives an empty optional, not one that holds
        // CurrentAppPick::nothing, so a caller has only one form of "do not act" to handle.
        QTest::newRow("nothing frontmost") << CurrentAppPick::nothing << std::optional<qint32>(42)
                                           << std::optional<CurrentAppPick>();
    }

    void currentAppPickActsOnlyOnTheFrontmostApp()
    {
        QFETCH(CurrentAppPick, pick);
        QFETCH(std::optional<qint32>, frontmost);
        QFETCH(std::optional<CurrentAppPick>, expected);
        // The picked app is 42 in each row. A frontmost value of 42 therefore means the user
        // picked the app already in front, while 7 means another one.
        QCOMPARE(action(pick, 42, frontmost), expected);
    }

    void resultsFolderShowsOnTheRingOnlyWhenAllThreeHold_data()
    {
        QTest::addColumn<QVariant>("results");
        QTest::addColumn<QVariant>("onRing");
        QTest::addColumn<bool>("folderExists");
        QTest::addColumn<bool>("expected");
        QTest::newRow("defaults, folder there") << QVariant() << QVariant() << true << true;
        QTest::newRow("defaults, no folder") << QVariant() << QVariant() << false << false;
        QTest::newRow("beside") << QVariant("beside") << QVariant() << true << false;
        // An unknown text falls back to ondrelFolder, the default, so the folder is still shown.
        // "beside" is a known value and hides it.
        QTest::newRow("unknown results value") << QVariant("elsewhere") << QVariant() << true << true;
        QTest::newRow("switched off") << QVariant("ondrelFolder") << QVariant(false) << true << false;
    }

    void resultsFolderShowsOnTheRingOnlyWhenAllThreeHold()
    {
        QFETCH(QVariant, results);
        QFETCH(QVariant, onRing);
        QFETCH(bool, folderExists);
        QFETCH(bool, expected);
        TempHome home;
        Settings::registerDefaults();
        // The path is checked before mkpath() below, so a path outside the temporary home ends the
        // test before a folder is created there.
        QVERIFY(DropResultsFolder::path().startsWith(home.path()));
        QVERIFY(DropResultsFolder::path().endsWith("/Ondrel"));
        if (folderExists)
            QVERIFY(QDir().mkpath(DropResultsFolder::path()));
        // Rows with an invalid QVariant skip the call, which leaves the registered default in
        // force: ondrelFolder for the results and true for the switch.
        if (results.isValid())
            store().set(Settings::dropResultsKey, results);
        if (onRing.isValid())
            store().set(Settings::dropFolderOnRingKey, onRing);
        QCOMPARE(DropResultsFolder::onRing(), expected);
    }

private:
    // Gives the text a stored value should have, after the same normalization the preferences
    // class offers. Comparing texts also lets the NaN row pass, since NaN is not equal to itself
    // as a number. It stands under private, not private slots, so QTest does not run it as a test.
    static QString storedText(const QVariant &value)
    {
        return platform::Preferences::normalized(value).toString();
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the moc output has to be included below it; QTest
// finds the slots through that meta-object.
ONDREL_TEST(SettingsTest)
#include "tst_settings.moc"
