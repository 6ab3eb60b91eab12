/*
 * Tests which look is chosen, by two routes: makeLook with explicit arguments, and
 * Settings::currentLook, which works from stored preferences and the system's display options. In
 * both cases kind() turns the result into a short text, so the tables can state the expected class
 * and the one option that matters to it. The last test covers LookRef, which has to hold a usable
 * look even when given none.
 */
#include "platform/fake/fakedisplayoptions.h"
#include "platform/preferences.h"
#include "platform/registry.h"
#include "ring/settings.h"
#include "ringview/looks/auralook.h"
#include "ringview/looks/glasslook.h"
#include "ringview/looks/liquidglasslook.h"
#include "ringview/looks/lookfactory.h"
#include "ringview/looks/orbitlook.h"
#include "ringview/looks/outlinelook.h"
#include "ringview/looks/vesklook.h"

#include "temphome.h"
#include "testrunner.h"

#include <QTest>

namespace {

// Names the concrete class and the option it keeps: the background for vesk and aura, light or
// dark for the others. A class not listed gives an empty string, so a new look fails its rows
// until it is added here. GlassLook is tried before LiquidGlassLook, which works only as long as
// the latter does not derive from it.
QString kind(const RingLook &look)
{
    if (auto *v = dynamic_cast<const VeskLook *>(&look))
        return QStringLiteral("vesk/") + toRaw(v->background());
    if (auto *a = dynamic_cast<const AuraLook *>(&look))
        return QStringLiteral("aura/") + toRaw(a->background());
    if (auto *g = dynamic_cast<const GlassLook *>(&look))
        return g->dark() ? QStringLiteral("glass/dark") : QStringLiteral("glass/light");
    if (auto *l = dynamic_cast<const LiquidGlassLook *>(&look))
        return l->dark() ? QStringLiteral("liquidGlass/dark") : QStringLiteral("liquidGlass/light");
    if (auto *o = dynamic_cast<const OrbitLook *>(&look))
        return o->dark() ? QStringLiteral("orbit/dark") : QStringLiteral("orbit/light");
    if (auto *o = dynamic_cast<const OutlineLook *>(&look))
        return o->dark() ? QStringLiteral("outline/dark") : QStringLiteral("outline/light");
    return {};
}

} // namespace

class LookFactoryTest final : public QObject {
    Q_OBJECT

private slots:
    void makeLookTakesOnlyWhatEachLookUses_data()
    {
        // The enums travel as int, which Qt's meta-type system knows already, and are cast back in
        // the test.
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("background");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("look");
        QTest::newRow("liquid glass") << int(RingStyle::liquidGlass) << int(RingBackground::none) << true
                                      << "liquidGlass/dark";
        QTest::newRow("glass ignores the background") << int(RingStyle::glass) << int(RingBackground::veil) << false
                                                      << "glass/light";
        // Each look gets all three arguments but reports only the one it uses, so the unused one
        // is filled with a value that must not matter.
        QTest::newRow("vesk ignores dark") << int(RingStyle::vesk) << int(RingBackground::none) << false << "vesk/none";
        QTest::newRow("aura") << int(RingStyle::aura) << int(RingBackground::disc) << true << "aura/disc";
        QTest::newRow("orbit") << int(RingStyle::orbit) << int(RingBackground::disc) << true << "orbit/dark";
        QTest::newRow("outline") << int(RingStyle::outline) << int(RingBackground::veil) << false << "outline/light";
    }
    void makeLookTakesOnlyWhatEachLookUses()
    {
        QFETCH(int, style);
        QFETCH(int, background);
        QFETCH(bool, dark);
        QFETCH(QString, look);
        QCOMPARE(kind(*makeLook(RingStyle(style), RingBackground(background), dark)), look);
    }

    void currentLook_data()
    {
        QTest::addColumn<QString>("style");
        // A QVariant rather than a bool, so that a row can pass an invalid value instead of on or
        // off.
        QTest::addColumn<QVariant>("outlineSetting");
        QTest::addColumn<bool>("transparency");
        QTest::addColumn<bool>("contrast");
        QTest::addColumn<QString>("look");
        // The outline needs the setting switched on and at least one of the two display options.
        // The rows cover each option alone, both with the setting off, and neither with it on.
        QTest::newRow("contrast asks for the outline") << "orbit" << QVariant(true) << false << true << "outline/dark";
        QTest::newRow("transparency asks for the outline") << "aura" << QVariant(true) << true << false
                                                           << "outline/dark";
        QTest::newRow("setting off: the chosen style") << "orbit" << QVariant(false) << true << true << "orbit/dark";
        // No background is stored in this test, so the defaults show: the disc for vesk, but the
        // veil for aura in the last row.
        QTest::newRow("no need: the chosen style") << "vesk" << QVariant(true) << false << false << "vesk/disc";
        // Only the stored value is mapped to glass; makeLook still builds liquid glass when asked
        // for it directly.
        QTest::newRow("stored liquid glass reads as glass") << "liquidGlass" << QVariant() << false << false
                                                            << "glass/dark";
        QTest::newRow("aura's background defaults to the veil") << "aura" << QVariant(false) << false << false
                                                                << "aura/veil";
    }
    void currentLook()
    {
        QFETCH(QString, style);
        QFETCH(QVariant, outlineSetting);
        QFETCH(bool, transparency);
        QFETCH(bool, contrast);
        QFETCH(QString, look);
        TempHome home;
        // Defaults are registered before the row's values are stored. What a row leaves out, such
        // as the background, then comes from them.
        Settings::registerDefaults();
        platform::Preferences &prefs = platform::Preferences::standard();
        prefs.set(QString::fromLatin1(Settings::ringStyleKey), style);
        prefs.set(QString::fromLatin1(Settings::accessibleOutlineKey), outlineSetting);
        platform::FakeDisplayOptions options;
        options.transparency = transparency;
        options.contrast = contrast;
        // Declared after options so that it is destroyed first; the fake has to outlive its
        // registration as the service.
        platform::ScopedService<platform::DisplayOptions> guard(options);
        // Always asked for dark, which is why the outline, orbit and glass rows all end in dark.
        QCOMPARE(kind(*Settings::currentLook(true)), look);
    }

    void lookRefStartsAsVeskOnTheDisc()
    {
        const LookRef ref;
        QCOMPARE(kind(*ref), QStringLiteral("vesk/disc"));
        // The braces matter: with parentheses this line would declare a function. A null pointer
        // passed in is replaced, so get() never returns null here and callers can use the look
        // without checking.
        const LookRef null{std::shared_ptr<const RingLook>()};
        QVERIFY(null.get());
        const LookRef copy = ref;
        QVERIFY(copy == ref);
    }
};

ONDREL_TEST(LookFactoryTest)
#include "tst_lookfactory.moc"
