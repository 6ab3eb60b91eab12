// The Settings window's pure rules: the field table against the schema, page names, the one-second
// re-check, the notes and rows of the Shortcut, Look and Windows pages, and the preview-size geometry.
#include "settingsfixture.h"
#include "testrunner.h"

#include "ring/pinnedapps.h"
#include "ring/ringitems.h"
#include "ring/settingsschema.h"
#include "settingsui/pagerules.h"
#include "settingsui/previewsizeslider.h"
#include "settingsui/settingsfields.h"
#include "settingsui/settingsstate.h"
#include "settingsui/settingstab.h"

#include <QSignalSpy>

#include <functional>
#include <map>
#include <QTest>

namespace {

// For each field's key: the ring's getter and the window's field, each read as a text.
std::map<QString, std::pair<std::function<QString()>, std::function<QString()>>> ringAndWindowReaders()
{
    // Pairs two closures that read the store when called, not when the map is built, so one map
    // serves whatever value is stored at that time. The key is captured as a bare pointer, so its
    // text must outlive the closures.
    const auto flag = [](bool (*ring)(), const char *key) {
        return std::pair(std::function<QString()>([ring] { return QVariant(ring()).toString(); }),
                         std::function<QString()>([key] { return QVariant(SettingsFields::boolValue(QLatin1String(key))).toString(); }));
    };
    // The enum type is deduced from the ring's getter and reused for the window's read, so both
    // sides must mean the same type. Going through QVariant gives a text whether the raw value is
    // a number, as for the mouse button, or a text, as for the ring style.
    const auto choice = []<class E>(E (*ring)(), const QString &key) {
        return std::pair(std::function<QString()>([ring] { return QVariant(toRaw(ring())).toString(); }),
                         std::function<QString()>([key] { return QVariant(toRaw(SettingsFields::enumValue<E>(key))).toString(); }));
    };
    // The ring's getter takes a style here, so it does not fit the plain function pointer the
    // other helpers use; the style is bound in the closure. The key is a local QString and is
    // captured by value because it ends with this call.
    const auto background = [](RingStyle style) {
        const QString key = Settings::backgroundKey(style);
        return std::pair(std::function<QString()>([style] { return toRaw(Settings::background(style)); }),
                         std::function<QString()>([key] { return toRaw(SettingsFields::enumValue<RingBackground>(key)); }));
    };
    using namespace Settings;
    // Needs an entry for each field in SettingsFields::all(): the comparison test looks its key up
    // here and fails when it is absent. The preview size is written out by hand because it is a
    // real number, which neither helper reads.
    return {
        {windowLayoutKey, choice(&windowLayout, windowLayoutKey)},
        {thumbnailsKey, flag(&thumbnails, thumbnailsKey)},
        {middleClickKey, flag(&middleClick, middleClickKey)},
        {mouseButtonKey, choice(&mouseButton, mouseButtonKey)},
        {ringStyleKey, choice(&ringStyle, ringStyleKey)},
        {appSetKey, choice(&appSet, appSetKey)},
        {hideDockKey, flag(&hideDock, hideDockKey)},
        {badgesKey, flag(&notificationBadges, badgesKey)},
        {backgroundKey(RingStyle::vesk), background(RingStyle::vesk)},
        {backgroundKey(RingStyle::aura), background(RingStyle::aura)},
        {placesKey, flag(&showPlaces, placesKey)},
        {accessibleOutlineKey, flag(&accessibleOutline, accessibleOutlineKey)},
        {previewSizeKey, {[] { return QString::number(previewSize()); },
                          [] { return QString::number(SettingsFields::realValue(QLatin1String(previewSizeKey))); }}},
        {movePointerKey, flag(&movesPointer, movePointerKey)},
        {hapticsKey, flag(&haptics, hapticsKey)},
        {doubleTapKey, flag(&doubleTapForLastApp, doubleTapKey)},
        {currentAppPickKey, choice(&currentAppPick, currentAppPickKey)},
        {iconSizeKey, choice(&iconSize, iconSizeKey)},
    };
}

} // namespace

// Checks the Settings window's rules without opening the window: most are static functions called
// with plain values, and SettingsState is driven directly with signal spies on it. Where a rule
// depends on stored values, the test creates a SettingsFixture, writes through Preferences,
// SettingsFields or the ring's own setters, and then reads back. Fields are checked twice, against
// fixed defaults and against the ring's getters, so a changed key, default or conversion shows up
// on the side that moved.
class SettingsRulesTest final : public QObject {
    Q_OBJECT

private slots:
    // The field column is the name in the window's table, the key column the name in the store;
    // they often differ, as with thumbnails and windowThumbnails. Renaming a key would orphan what
    // users have already stored, so the keys are spelled out here instead of being taken from the
    // constants.
    void fieldsHaveTheirKeysAndDefaults_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("fallback");
        QTest::newRow("layout") << "layout" << "windowLayout" << QVariant("arc");
        QTest::newRow("thumbnails") << "thumbnails" << "windowThumbnails" << QVariant(false);
        QTest::newRow("middleClick") << "middleClick" << "middleClickTrigger" << QVariant(true);
        QTest::newRow("mouseButton") << "mouseButton" << "mouseButton" << QVariant(qint64(2));
        QTest::newRow("style") << "style" << "ringStyle" << QVariant("glass");
        QTest::newRow("appSet") << "appSet" << "apps" << QVariant("dockAndOpen");
        QTest::newRow("hideDock") << "hideDock" << "hideDock" << QVariant(false);
        QTest::newRow("badges") << "badges" << "notificationBadges" << QVariant(true);
        QTest::newRow("veskBackground") << "veskBackground" << "background.vesk" << QVariant("disc");
        QTest::newRow("auraBackground") << "auraBackground" << "background.aura" << QVariant("veil");
        QTest::newRow("places") << "places" << "showPlaces" << QVariant(true);
        QTest::newRow("accessibleOutline") << "accessibleOutline" << "outlineForAccessibility" << QVariant(true);
        QTest::newRow("previewSize") << "previewSize" << "previewSize" << QVariant(280.0);
        QTest::newRow("movePointer") << "movePointer" << "movePointerToWindow" << QVariant(true);
        QTest::newRow("haptics") << "haptics" << "trackpadHaptics" << QVariant(false);
        QTest::newRow("doubleTap") << "doubleTap" << "doubleTapForLastApp" << QVariant(true);
        QTest::newRow("currentAppPick") << "currentAppPick" << "pickingCurrentApp" << QVariant("nothing");
        QTest::newRow("iconSize") << "iconSize" << "ringIconSize" << QVariant("medium");
    }
    void fieldsHaveTheirKeysAndDefaults()
    {
        QFETCH(QString, field);
        QFETCH(QString, key);
        QFETCH(QVariant, fallback);
        SettingsFixture fixture;
        const auto &fields = SettingsFields::all();
        const auto found = std::find_if(fields.begin(), fields.end(),
                                        [&](const SettingsField &f) { return field == QLatin1String(f.name); });
        // QVERIFY leaves the slot when it fails, so found is not dereferenced at the end of the
        // table; the check on row below protects its later use in the same way.
        QVERIFY(found != fields.end());
        QCOMPARE(found->key, key);
        const auto row = SettingsSchema::row(key);
        QVERIFY(row && row->registered);
        // Unset, the key reads as the registered default; a value of another kind (a list) reads as the
        // ring reads it: a choice or a width as its factory value, a switch as off.
        QCOMPARE(SettingsFields::value(key), fallback);
        // A list fits none of the field types. The result differs from unset for switches that
        // default to on: notificationBadges reads true when unset but false with a list stored,
        // while ringStyle reads "glass" in both cases.
        platform::Preferences::standard().set(key, QVariantList{1, 2});
        QCOMPARE(SettingsFields::value(key), row->type == SettingsSchema::Type::boolean ? QVariant(false) : fallback);
    }

    // One read rule for the ring and the window: every field stored as a text, an integer, a real and a
    // Boolean reads the same through the ring's getter and the window's field. Values another tool or an
    // older copy may write: "3" for the back button, "400" for a width, "1" for on.
    void ringAndWindowReadTheSame_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("stored");
        // Each field gets all 24 values, also those that make no sense for it, because a wrong
        // value must fall back the same way on both sides. "column" is valid for the layout and
        // nonsense for the preview size, for example.
        const QVariantList values{QVariant("3"), QVariant("1"), QVariant("0"), QVariant("400"), QVariant("yes"),
                                  QVariant("column"), QVariant("hide"), QVariant("veil"), QVariant("large"),
                                  QVariant("pinnedAndOpen"), QVariant("vesk"), QVariant("nan"), qint64(0), qint64(1),
                                  qint64(3), qint64(4), qint64(400), 1.0, 3.0, 4.0, 400.5, 1000.0, true, false};
        // The type name is part of the row name because the text "3", the integer 3 and the real
        // 3.0 all print as 3 and could not be told apart in a failure.
        for (const SettingsField &field : SettingsFields::all())
            for (const QVariant &value : values)
                QTest::newRow(qPrintable(field.key + " = " + value.toString() + " (" + value.typeName() + ")"))
                    << field.key << value;
    }
    void ringAndWindowReadTheSame()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, stored);
        SettingsFixture fixture;
        platform::Preferences::standard().set(key, stored);
        // The readers are fetched after the write, but they would see it in either order since
        // they read only when called.
        const auto readers = ringAndWindowReaders();
        const auto found = readers.find(key);
        QVERIFY2(found != readers.end(), "every field has a getter of the ring");
        // Proves agreement, not correctness: both sides could share a wrong value and pass. The
        // fixed expectations in the neighbouring tests cover that.
        QCOMPARE(found->second.first(), found->second.second());
    }

    // The three faults of two readers, read the one way now.
    void storedTextsReadAsTheRingReadsThem()
    {
        SettingsFixture fixture;
        auto &store = platform::Preferences::standard();
        // One text for each kind of conversion: to a choice with a numeric raw value, to a real
        // number and to a switch. Each is then checked on the ring's side and on the window's side
        // against a fixed result.
        store.set(QStringLiteral("mouseButton"), QStringLiteral("3"));
        store.set(QStringLiteral("previewSize"), QStringLiteral("400"));
        store.set(QStringLiteral("windowThumbnails"), QStringLiteral("1"));
        QCOMPARE(Settings::mouseButton(), MouseButton::back);
        QCOMPARE(SettingsFields::enumValue<MouseButton>(QStringLiteral("mouseButton")), MouseButton::back);
        QCOMPARE(Settings::previewSize(), 400.0);
        QCOMPARE(SettingsFields::realValue(QStringLiteral("previewSize")), 400.0);
        QVERIFY(Settings::thumbnails());
        QVERIFY(SettingsFields::boolValue(QStringLiteral("windowThumbnails")));
    }

    void unknownRawValuesReadAsTheDefault()
    {
        SettingsFixture fixture;
        // Raw values are matched with their case: "Vesk" is not "vesk", so the default style is
        // read instead.
        SettingsFields::write(QStringLiteral("ringStyle"), QStringLiteral("Vesk"));
        QCOMPARE(SettingsFields::enumValue<RingStyle>(QStringLiteral("ringStyle")), RingStyle::glass);
        SettingsFields::write(QStringLiteral("mouseButton"), qint64(7));
        QCOMPARE(SettingsFields::enumValue<MouseButton>(QStringLiteral("mouseButton")), MouseButton::middle);
        // The counterpart to the 7 above: 4 is a known button and must come through, which shows
        // that the fallback does not swallow valid numbers.
        SettingsFields::write(QStringLiteral("mouseButton"), qint64(4));
        QCOMPARE(SettingsFields::enumValue<MouseButton>(QStringLiteral("mouseButton")), MouseButton::forward);
    }

    // A page name must match exactly. "Look" fails by its capital and " look" by its space, and a
    // missing value or a number is no name at all; each of these opens General instead of
    // reporting an error.
    void pageNames_data()
    {
        QTest::addColumn<QVariant>("name");
        QTest::addColumn<SettingsTab>("tab");
        QTest::newRow("windows") << QVariant("windows") << SettingsTab::windows;
        QTest::newRow("actions") << QVariant("actions") << SettingsTab::actions;
        QTest::newRow("missing") << QVariant() << SettingsTab::general;
        QTest::newRow("number") << QVariant(3) << SettingsTab::general;
        QTest::newRow("no page") << QVariant("Look") << SettingsTab::general;
        QTest::newRow("padded") << QVariant(" look") << SettingsTab::general;
    }
    void pageNames()
    {
        QFETCH(QVariant, name);
        QFETCH(SettingsTab, tab);
        QCOMPARE(settingsTabNamed(name), tab);
    }

    // The re-check replaces only what changed, and sees what another writer stored.
    void recheckWritesOnlyChangedValues()
    {
        SettingsFixture fixture;
        SettingsState state(fixture.services());
        // The spies are attached after the state is built, so they count only what later re-checks
        // report.
        QSignalSpy accessibility(&state, &SettingsState::accessibilityChanged);
        QSignalSpy screen(&state, &SettingsState::screenRecordingChanged);
        QSignalSpy pinned(&state, &SettingsState::pinnedChanged);
        QSignalSpy items(&state, &SettingsState::itemsChanged);

        // Nothing has changed since construction, so a first re-check that emitted anything would
        // mean the state had not read its values when it was built. The sum is zero only if none
        // of the four signals fired.
        state.recheck();
        QCOMPARE(accessibility.count() + screen.count() + pinned.count() + items.count(), 0);

        fixture.accessibility = false;
        // Stored through the ring's own setter, past the state object, as another writer would do;
        // the state can learn of it only by reading again.
        PinnedApps::setPaths({QStringLiteral("/usr/share/applications/a.desktop")});
        state.recheck();
        QCOMPARE(accessibility.count(), 1);
        QCOMPARE(pinned.count(), 1);
        // The two untouched values must stay silent, so a re-check that found some change may not
        // announce everything.
        QCOMPARE(screen.count(), 0);
        QCOMPARE(items.count(), 0);
        QCOMPARE(state.pinned(), QStringList{QStringLiteral("/usr/share/applications/a.desktop")});

        QVERIFY(RingItems::setAll({RingItem::desktops()}));
        // apply() returns how many values it replaced. Only the ring items differ from what the
        // state holds, so the first call gives 1; the second gives 0 because the first one took
        // the new items over.
        QCOMPARE(state.apply(state.read()), 1);
        QCOMPARE(state.apply(state.read()), 0);
    }

    void loginItemShowsItsRealStateAndError()
    {
        SettingsFixture fixture;
        SettingsState state(fixture.services());
        state.setOpenAtLogin(true);
        QVERIFY(state.openAtLogin());
        QVERIFY(!state.loginMessage());
        // From here on the fixture's login service reports this error, so the next request to
        // switch off fails after an earlier one succeeded.
        fixture.loginError = QStringLiteral("Couldn’t write it");
        state.setOpenAtLogin(false);
        QVERIFY(state.openAtLogin()); // the switch did not take: the toggle snaps back
        // The message is the service's own text, passed on unchanged; after the successful switch
        // above there was none.
        QCOMPARE(state.loginMessage(), fixture.loginError);
    }

    void shortcutPageRules()
    {
        SettingsFixture fixture;
        const Shortcut standard = Shortcut::standard();
        // A shortcut of modifiers alone, marked by noKey. It differs from the standard one, so it
        // serves the reset checks, and it is the kind that needs the accessibility permission.
        const Shortcut optionCommand{Shortcut::noKey, 2048 | 256, QStringLiteral("⌥⌘")};
        // The second argument says whether new keys are being recorded. Reset appears only for a
        // shortcut other than the standard one, and not during recording.
        QVERIFY(!ShortcutRules::showsReset(standard, false));
        QVERIFY(ShortcutRules::showsReset(optionCommand, false));
        QVERIFY(!ShortcutRules::showsReset(optionCommand, true));
        QCOMPARE(ShortcutRules::buttonTitle(standard, false), QStringLiteral("Ctrl+Alt+Space"));
        QCOMPARE(ShortcutRules::buttonTitle(standard, true), QStringLiteral("Press keys…"));

        // The second argument is now whether accessibility is granted. The row needs both a
        // shortcut without a key and a missing permission; the standard shortcut does not ask for
        // it even when it is missing.
        QVERIFY(ShortcutRules::showsAccessibilityRow(optionCommand, false));
        QVERIFY(!ShortcutRules::showsAccessibilityRow(optionCommand, true));
        QVERIFY(!ShortcutRules::showsAccessibilityRow(standard, false));
        // The stored label uses the symbols ⌥⌘, but the sentence must name the keys as they are
        // called on this desktop.
        QCOMPARE(ShortcutRules::accessibilityReason(optionCommand), QStringLiteral("Needed to open the ring with Alt+Super on its own."));

        // A message takes precedence over the prompt even while recording; without one, the text
        // depends on whether recording is on.
        QCOMPARE(ShortcutRules::note(QStringLiteral("⌥X is taken by another app."), true), QStringLiteral("⌥X is taken by another app."));
        QVERIFY(ShortcutRules::note(std::nullopt, true).startsWith(QStringLiteral("Press the new shortcut")));
        QVERIFY(ShortcutRules::note(std::nullopt, false).startsWith(QStringLiteral("Click, then press")));

        const QString warning = QStringLiteral("⌘Space may also open Search.");
        // The warning is held back during recording, since the shortcut it speaks of is about to
        // be replaced. Otherwise it is kept word for word at the start and advice is added after
        // it.
        QVERIFY(!ShortcutRules::conflict(warning, true));
        QVERIFY(!ShortcutRules::conflict(std::nullopt, false));
        QVERIFY(ShortcutRules::conflict(warning, false)->startsWith(warning + QStringLiteral(" If the ring doesn't open")));

        QVERIFY(ShortcutRules::mouseNote(true).contains(QStringLiteral("kept from the app")));
        QVERIFY(ShortcutRules::mouseNote(false).contains(QStringLiteral("Without Accessibility")));
        // Only minimizing depends on the permission. Hiding with the permission missing still gets
        // the ordinary note, which the last check confirms.
        QVERIFY(ShortcutRules::pickNote(CurrentAppPick::minimize, false).startsWith(QStringLiteral("Minimizing needs")));
        QVERIFY(ShortcutRules::pickNote(CurrentAppPick::minimize, true).startsWith(QStringLiteral("Pick the app")));
        QVERIFY(ShortcutRules::pickNote(CurrentAppPick::hide, false).startsWith(QStringLiteral("Pick the app")));
    }

    void lookBackgroundFollowsTheStyle()
    {
        QCOMPARE(LookRules::backgroundKey(RingStyle::aura), QStringLiteral("background.aura"));
        QCOMPARE(LookRules::backgroundKey(RingStyle::vesk), QStringLiteral("background.vesk"));
        // These styles have no background to choose, so only vesk and aura have a key of their own
        // and a choice on the page.
        for (RingStyle style : {RingStyle::glass, RingStyle::orbit, RingStyle::outline, RingStyle::liquidGlass})
            QVERIFY(!hasBackgroundChoice(style));
        QVERIFY(hasBackgroundChoice(RingStyle::vesk) && hasBackgroundChoice(RingStyle::aura));
    }

    // With the layout off there are no windows to show, so all four flags are false even if
    // thumbnails are stored as on. With any layout listed here that shows windows, the
    // accessibility row and the toggle are on, and the slider and screen recording row follow the
    // thumbnails value.
    void windowsRows_data()
    {
        QTest::addColumn<WindowLayout>("layout");
        QTest::addColumn<bool>("thumbnails");
        QTest::addColumn<QList<bool>>("rows"); // accessibility, toggle enabled, slider, screen recording
        QTest::newRow("arc, thumbnails") << WindowLayout::arc << true << QList<bool>{true, true, true, true};
        QTest::newRow("column, none") << WindowLayout::column << false << QList<bool>{true, true, false, false};
        QTest::newRow("apps only, thumbnails") << WindowLayout::off << true << QList<bool>{false, false, false, false};
        QTest::newRow("apps only, none") << WindowLayout::off << false << QList<bool>{false, false, false, false};
    }
    void windowsRows()
    {
        QFETCH(WindowLayout, layout);
        QFETCH(bool, thumbnails);
        QFETCH(QList<bool>, rows);
        const WindowsRules::Rows r = WindowsRules::rows(layout, thumbnails);
        // The flags must be listed in the order given beside the rows column; they are all
        // Booleans, so a swapped pair would still compile.
        QCOMPARE((QList<bool>{r.accessibilityRow, r.thumbnailToggleEnabled, r.previewSlider, r.screenRecordingRow}), rows);
    }

    void previewGeometry()
    {
        // The box is drawn at one eighth of the preview's width and 0.62 times as high as it is
        // wide: 640 / 8 = 80 and 80 × 0.62 = 49.6; 280 gives 35 and 21.7.
        QCOMPARE(PreviewSizeSlider::boxSize(640), QSizeF(80, 49.6));
        QCOMPARE(PreviewSizeSlider::boxSize(280), QSizeF(35, 21.7));
        // Equals the height of the largest box, so the row has room for each size and need not
        // grow while the slider moves.
        QCOMPARE(PreviewSizeSlider::rowHeight, 49.6);
        QCOMPARE(PreviewSizeSlider::widthText(640), QStringLiteral("640 pt wide"));
        // The width is cut to a whole number, not rounded: 299.9 shows as 299.
        QCOMPARE(PreviewSizeSlider::widthText(299.9), QStringLiteral("299 pt wide"));
        // Stored widths outside the slider's range are brought to its ends, 280 and 640. Values
        // inside snap to a step, and 311 moves up to 320, so snapping does not simply round down.
        QCOMPARE(PreviewSizeSlider::sliderValue(100), 280);
        QCOMPARE(PreviewSizeSlider::sliderValue(1000), 640);
        QCOMPARE(PreviewSizeSlider::sliderValue(311), 320);
    }
};

ONDREL_TEST(SettingsRulesTest)
#include "tst_settingsrules.moc"
