#include "drop/dropaction.h"
#include "platform/preferences.h"
#include "ring/brand.h"
#include "ring/settings.h"

#include "temphome.h"
#include "testrunner.h"

#include <QDir>
#include <QTest>

#include <cmath>
#include <functional>
#include <limits>
#include <map>

namespace {

platform::Preferences &store()
{
    return platform::Preferences::standard();
}

// Every getter by name, its result as text (raw values for the enums), so one table can check them all.
QString readSetting(const QString &getter)
{
    static const std::map<QString, std::function<QString()>> getters{
        {"windowLayout", [] { return toRaw(Settings::windowLayout()); }},
        {"effectiveWindowLayout", [] { return toRaw(Settings::effectiveWindowLayout()); }},
        {"showsThumbnails", [] { return QVariant(Settings::showsThumbnails()).toString(); }},
        {"middleClick", [] { return QVariant(Settings::middleClick()).toString(); }},
        {"mouseButton", [] { return QString::number(toRaw(Settings::mouseButton())); }},
        {"ringStyle", [] { return toRaw(Settings::ringStyle()); }},
        {"appSet", [] { return toRaw(Settings::appSet()); }},
        {"effectiveAppSet", [] { return toRaw(Settings::effectiveAppSet()); }},
        {"hideDock", [] { return QVariant(Settings::hideDock()).toString(); }},
        {"effectiveHideDock", [] { return QVariant(Settings::effectiveHideDock()).toString(); }},
        {"showPlaces", [] { return QVariant(Settings::showPlaces()).toString(); }},
        {"effectivePlaces", [] { return QVariant(Settings::effectivePlaces()).toString(); }},
        {"accessibleOutline", [] { return QVariant(Settings::accessibleOutline()).toString(); }},
        {"previewSize", [] { return QString::number(Settings::previewSize()); }},
        {"movesPointer", [] { return QVariant(Settings::movesPointer()).toString(); }},
        {"effectiveBadges", [] { return QVariant(Settings::effectiveBadges()).toString(); }},
        {"haptics", [] { return QVariant(Settings::haptics()).toString(); }},
        {"doubleTapForLastApp", [] { return QVariant(Settings::doubleTapForLastApp()).toString(); }},
        {"currentAppPick", [] { return toRaw(Settings::currentAppPick()); }},
        {"iconSize", [] { return toRaw(Settings::iconSize()); }},
        {"background.vesk", [] { return toRaw(Settings::background(RingStyle::vesk)); }},
        {"background.aura", [] { return toRaw(Settings::background(RingStyle::aura)); }},
        {"background.outline", [] { return toRaw(Settings::background(RingStyle::outline)); }},
        {"background.glass", [] { return toRaw(Settings::background(RingStyle::glass)); }},
        {"folderOnRing", [] { return QVariant(DropAction::folderOnRing()).toString(); }},
    };
    const auto it = getters.find(getter);
    return it == getters.end() ? QStringLiteral("<no getter %1>").arg(getter) : it->second();
}

} // namespace

class SettingsTest final : public QObject {
    Q_OBJECT

private slots:
    void freshStoreReadsTheFactoryDefaults_data()
    {
        QTest::addColumn<QString>("getter");
        QTest::addColumn<QString>("expected");
        const std::pair<const char *, const char *> rows[] = {
            {"windowLayout", "arc"}, {"effectiveWindowLayout", "arc"}, {"showsThumbnails", "false"},
            {"middleClick", "true"}, {"mouseButton", "2"}, {"ringStyle", "glass"}, {"appSet", "dockAndOpen"},
            {"effectiveAppSet", "dockAndOpen"}, {"hideDock", "false"}, {"effectiveHideDock", "false"},
            {"showPlaces", "true"}, {"effectivePlaces", "true"}, {"accessibleOutline", "true"},
            {"previewSize", "280"}, {"movesPointer", "true"}, {"effectiveBadges", "true"}, {"haptics", "false"},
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
        for (const QString &key : keys)
            QVERIFY2(store().object(key).isValid(), qPrintable(key));
        QCOMPARE(store().object("mouseButton").toLongLong(), 2);
        QCOMPARE(store().object("previewSize").toDouble(), 280.0);
        QCOMPARE(store().object("dropResults").toString(), QStringLiteral("ondrelFolder"));
        QCOMPARE(store().object("ringStyle").toString(), QStringLiteral("glass"));
        // Only the registered keys: the other backgrounds and the legacy key stay unset.
        QVERIFY(!store().object("background.glass").isValid());
        QVERIFY(!store().object("haloVeil").isValid());
    }

    void storedValuesReadWithFallbacksAndClamps_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("getter");
        QTest::addColumn<QString>("expected");
        const auto row = [](const char *name, const char *key, const QVariant &stored, const char *getter,
                            const char *expected) {
            QTest::newRow(name) << QString::fromLatin1(key) << stored << QString::fromLatin1(getter)
                                << QString::fromLatin1(expected);
        };
        row("layout column", "windowLayout", "column", "windowLayout", "column");
        row("layout off, effective", "windowLayout", "off", "effectiveWindowLayout", "off");
        row("layout wrong case", "windowLayout", "Column", "windowLayout", "arc");
        row("layout not a text", "windowLayout", 1, "windowLayout", "arc");
        row("apps openOnly", "apps", "openOnly", "appSet", "openOnly");
        row("apps pinned, effective", "apps", "pinnedAndOpen", "effectiveAppSet", "pinnedAndOpen");
        row("apps wrong case", "apps", "OpenOnly", "appSet", "dockAndOpen");
        row("icon size extraLarge", "ringIconSize", "extraLarge", "iconSize", "extraLarge");
        row("icon size unknown", "ringIconSize", "huge", "iconSize", "medium");
        row("style vesk", "ringStyle", "vesk", "ringStyle", "vesk");
        row("style old halo", "ringStyle", "halo", "ringStyle", "glass");
        row("style wrong case", "ringStyle", "Vesk", "ringStyle", "glass");
        row("style liquidGlass unavailable", "ringStyle", "liquidGlass", "ringStyle", "glass");
        row("preview below", "previewSize", 100.0, "previewSize", "280");
        row("preview above", "previewSize", 1000.0, "previewSize", "640");
        row("preview inside", "previewSize", 300.0, "previewSize", "300");
        row("preview integer", "previewSize", 500, "previewSize", "500");
        row("preview NaN", "previewSize", std::numeric_limits<double>::quiet_NaN(), "previewSize", "280");
        row("preview infinite", "previewSize", std::numeric_limits<double>::infinity(), "previewSize", "640");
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
        row("outline has a key too", "background.outline", "none", "background.outline", "none");
        row("middle click off", "middleClickTrigger", false, "middleClick", "false");
        row("hide dock on", "hideDock", true, "effectiveHideDock", "true");
        row("places off", "showPlaces", false, "effectivePlaces", "false");
        row("outline off", "outlineForAccessibility", false, "accessibleOutline", "false");
        row("glide off", "movePointerToWindow", false, "movesPointer", "false");
        row("badges off", "notificationBadges", false, "effectiveBadges", "false");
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
        store().set(key, stored);
        QCOMPARE(readSetting(getter), expected);
        // Reads never write back: a clamped width or an unavailable style stays as stored.
        QCOMPARE(store().storedObject(key).toString(), storedText(stored));
    }

    void missingValuesWithoutRegistrationReadAsTheGetterFallbacks()
    {
        TempHome home;
        // A process that reads before registering gets the plain fallbacks, not the factory defaults.
        QCOMPARE(readSetting("middleClick"), QStringLiteral("false"));
        QCOMPARE(readSetting("showPlaces"), QStringLiteral("false"));
        QCOMPARE(readSetting("mouseButton"), QStringLiteral("2"));
        QCOMPARE(readSetting("previewSize"), QStringLiteral("280"));
        QCOMPARE(readSetting("ringStyle"), QStringLiteral("glass"));
        QCOMPARE(readSetting("background.aura"), QStringLiteral("veil"));
        QCOMPARE(readSetting("background.vesk"), QStringLiteral("disc"));
    }

    void legacyHaloVeilDecidesTheAuraDefault_data()
    {
        QTest::addColumn<QVariant>("haloVeil");
        QTest::addColumn<QVariant>("aura");
        QTest::addColumn<QString>("expected");
        QTest::newRow("false") << QVariant(false) << QVariant() << "none";
        QTest::newRow("true") << QVariant(true) << QVariant() << "veil";
        QTest::newRow("text false") << QVariant("false") << QVariant() << "veil";
        QTest::newRow("integer 0") << QVariant(0) << QVariant() << "veil";
        QTest::newRow("absent") << QVariant() << QVariant() << "veil";
        QTest::newRow("stored aura wins") << QVariant(false) << QVariant("disc") << "disc";
    }

    void legacyHaloVeilDecidesTheAuraDefault()
    {
        QFETCH(QVariant, haloVeil);
        QFETCH(QVariant, aura);
        QFETCH(QString, expected);
        TempHome home;
        if (haloVeil.isValid())
            store().set("haloVeil", haloVeil);
        if (aura.isValid())
            store().set("background.aura", aura);
        Settings::registerDefaults();
        QCOMPARE(toRaw(Settings::background(RingStyle::aura)), expected);
    }

    void enumsRoundTripTheirRawValues()
    {
        QCOMPARE(allCases<RingStyle>(), (QList<RingStyle>{RingStyle::liquidGlass, RingStyle::glass, RingStyle::vesk,
                                                          RingStyle::aura, RingStyle::orbit, RingStyle::outline}));
        const auto check = [](auto cases) {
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
        QCOMPARE(fromRaw<AppSet>("dockandopen"), std::nullopt);
        QCOMPARE(fromRaw<RingIconSize>(""), std::nullopt);
        for (qint64 raw : {0, 1, 5, -2})
            QCOMPARE(fromRaw<MouseButton>(raw), std::nullopt);
        QCOMPARE(title(RingStyle::vesk), QStringLiteral("Vesk slice"));
        QCOMPARE(detail(WindowLayout::off), QStringLiteral("No windows: the ring switches apps only."));
        QCOMPARE(title(CurrentAppPick::nothing), QStringLiteral("Does nothing, like the Dock"));
        QCOMPARE(scale(RingIconSize::small), 0.85);
        QCOMPARE(scale(RingIconSize::extraLarge), 1.4);
    }

    void stylesOfferedHere()
    {
        QVERIFY(!isAvailable(RingStyle::liquidGlass));
        QCOMPARE(Brand::defaultStyle(), RingStyle::glass);
        QCOMPARE(availableStyles(), (QList<RingStyle>{RingStyle::glass, RingStyle::vesk, RingStyle::aura,
                                                      RingStyle::orbit, RingStyle::outline}));
        for (RingStyle style : allCases<RingStyle>()) {
            QCOMPARE(hasBackgroundChoice(style), style == RingStyle::vesk || style == RingStyle::aura);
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
        QTest::newRow("hide no frontmost") << CurrentAppPick::hide << std::optional<qint32>()
                                           << std::optional<CurrentAppPick>();
        QTest::newRow("nothing frontmost") << CurrentAppPick::nothing << std::optional<qint32>(42)
                                           << std::optional<CurrentAppPick>();
    }

    void currentAppPickActsOnlyOnTheFrontmostApp()
    {
        QFETCH(CurrentAppPick, pick);
        QFETCH(std::optional<qint32>, frontmost);
        QFETCH(std::optional<CurrentAppPick>, expected);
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
        QVERIFY(DropAction::folder().startsWith(home.path()));
        QVERIFY(DropAction::folder().endsWith("/Ondrel"));
        if (folderExists)
            QVERIFY(QDir().mkpath(DropAction::folder()));
        if (results.isValid())
            store().set(DropAction::resultsKey, results);
        if (onRing.isValid())
            store().set(DropAction::folderOnRingKey, onRing);
        QCOMPARE(DropAction::folderOnRing(), expected);
    }

private:
    static QString storedText(const QVariant &value)
    {
        return platform::Preferences::normalized(value).toString();
    }
};

ONDREL_TEST(SettingsTest)
#include "tst_settings.moc"
