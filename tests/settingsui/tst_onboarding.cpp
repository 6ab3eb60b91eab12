// The welcome guide's rules: where it opens, its buttons and what they store, what closing records, the
// try-it checklist, the permissions page's restart offer, the demonstration's frames and the relaunch.
#include "settingsfixture.h"
#include "testrunner.h"

#include "settingsui/flickdemo.h"
#include "settingsui/onboardingflow.h"
#include "settingsui/onboardingwindow.h"
#include "settingsui/permissionsstep.h"
#include "settingsui/settingsfields.h"
#include "settingsui/tryitstep.h"
#include "settingsui/welcomestep.h"
#include "triggers/shortcutnotifications.h"

#include <QCheckBox>
#include <QLabel>

#include <QCoreApplication>
#include <QPaintEvent>
#include <QTest>

#include <cmath>

// Checks the welcome guide from its stored step to its relaunch, mostly by calling static rules
// and small state structs directly; a page is built only where its text, visibility or icons
// matter. Tests that read or write settings create a SettingsFixture first, then use
// platform::Preferences::standard(), the store in which the flow keeps its step. A slot ending in
// _data fills the rows that the slot of the same name fetches, one row per run. Time and process
// start are passed in as callables, so the animation can be held still and the relaunch observed
// without starting a process.
class OnboardingTest final : public QObject {
    Q_OBJECT

private slots:
    // An empty optional means no step was asked for, so the stored one counts. A requested step
    // wins over the stored one: asked 1 with 3 stored opens 1. Both sources are held within 0 to
    // 4, so a stored 7 and a requested 9 open the last step, and a stored -3 opens the first.
    void openingStep_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<std::optional<int>>("requested");
        QTest::addColumn<int>("step");
        QTest::newRow("first run") << QVariant() << std::optional<int>() << 0;
        QTest::newRow("stored 3") << QVariant(qint64(3)) << std::optional<int>() << 3;
        QTest::newRow("stored 7") << QVariant(qint64(7)) << std::optional<int>() << 4;
        QTest::newRow("stored -3") << QVariant(qint64(-3)) << std::optional<int>() << 0;
        QTest::newRow("asked 1") << QVariant(qint64(3)) << std::optional<int>(1) << 1;
        QTest::newRow("asked 9") << QVariant() << std::optional<int>(9) << 4;
    }
    void openingStep()
    {
        QFETCH(QVariant, stored);
        // QFETCH finds the column by name and needs the exact type given to addColumn; a mismatch
        // shows up when the test runs, not when it is compiled.
        QFETCH(std::optional<int>, requested);
        QFETCH(int, step);
        SettingsFixture fixture;
        platform::Preferences::standard().set(QLatin1String(OnboardingFlow::stepKey), stored);
        QCOMPARE(OnboardingFlow::openingStep(requested), step);
    }

    void buttonsAndWhatTheyStore()
    {
        SettingsFixture fixture;
        // One title for each step from 0 to 4; the loop below indexes this list, so a new step
        // needs a new entry here as well.
        const QStringList titles{"Get Started", "Continue", "Continue", "Continue", "Done"};
        for (int step = 0; step <= 4; ++step) {
            QCOMPARE(OnboardingFlow::mainButtonTitle(step), titles[step]);
            QCOMPARE(OnboardingFlow::showsBack(step), step >= 1);
        }
        auto &prefs = platform::Preferences::standard();
        // next() and back() return the new step and also store it. The order matters: back(1) has
        // to overwrite the 1 that next(0) left, so the second read proves that back() stores by
        // itself.
        QCOMPARE(OnboardingFlow::next(0), 1);
        QCOMPARE(prefs.integer(QLatin1String(OnboardingFlow::stepKey)), 1);
        QCOMPARE(OnboardingFlow::back(1), 0);
        QCOMPARE(prefs.integer(QLatin1String(OnboardingFlow::stepKey)), 0);
    }

    // Quitting in the middle of the guide keeps the step so that it can resume; closing it
    // otherwise marks it done and forgets the step. next(2) comes first because it stores 3, which
    // gives closed(true) something to keep.
    void closingRecordsDoneUnlessQuitting()
    {
        SettingsFixture fixture;
        auto &prefs = platform::Preferences::standard();
        OnboardingFlow::next(2);
        OnboardingFlow::closed(true);
        QVERIFY(!OnboardingFlow::isDone());
        QCOMPARE(prefs.integer(QLatin1String(OnboardingFlow::stepKey)), 3);
        OnboardingFlow::closed(false);
        QVERIFY(OnboardingFlow::isDone());
        // Asks whether the key exists, not for its number: a stored 0 would also open at step 0,
        // so the check after this one could not tell a removed step from a reset one.
        QVERIFY(!prefs.hasStoredValue(QLatin1String(OnboardingFlow::stepKey)));
        QCOMPARE(OnboardingFlow::openingStep(std::nullopt), 0);
    }

    // The done flags stand in the order opened, switched, kept open. Only a Boolean true counts as
    // kept open: the text "true" is refused although QVariant could convert it. Flags stay set
    // once earned, so a later opening with false does not take back the third one in "sticky, then
    // held".
    void tryItChecklist_data()
    {
        QTest::addColumn<QList<QVariant>>("notices"); // a Boolean or null: opened with that object; "picked"
        QTest::addColumn<QList<bool>>("done");
        QTest::newRow("hold, move, release") << QList<QVariant>{false, "picked"} << QList<bool>{true, true, false};
        QTest::newRow("tap") << QList<QVariant>{true} << QList<bool>{true, false, true};
        QTest::newRow("no object") << QList<QVariant>{QVariant()} << QList<bool>{true, false, false};
        QTest::newRow("text object") << QList<QVariant>{QVariant("true")} << QList<bool>{true, false, false};
        QTest::newRow("sticky, then held") << QList<QVariant>{true, false} << QList<bool>{true, false, true};
        QTest::newRow("nothing") << QList<QVariant>{} << QList<bool>{false, false, false};
    }
    void tryItChecklist()
    {
        QFETCH(QList<QVariant>, notices);
        QFETCH(QList<bool>, done);
        TryItChecklist list;
        for (const QVariant &notice : notices) {
            // The text "picked" is a marker of this table and becomes ringPicked(); everything
            // else, a null or another text included, reaches ringOpened() unchanged.
            if (notice == QVariant("picked"))
                list.ringPicked();
            else
                list.ringOpened(notice);
        }
        // The extra parentheses keep the macro from taking the commas of the braced list as
        // separators between its arguments.
        QCOMPARE((QList<bool>{list.opened, list.switched, list.keptOpen}), done);
    }

    // Changes one field at a time on the same state. The restart offer needs three things
    // together: thumbnails on, screen recording asked for, and the permission still missing.
    // Turning thumbnails off withdraws it even though the request stays recorded, and granting the
    // permission ends it.
    void permissionsRestartOffer()
    {
        PermissionsState s;
        s.thumbnails = true;
        QVERIFY(s.showsScreenRecordingCard() && !s.showsRestart());
        s.screenRecordingAsked = true;
        QVERIFY(s.showsRestart());
        s.thumbnails = false;
        QVERIFY(!s.showsRestart() && !s.showsScreenRecordingCard());
        s.thumbnails = true;
        s.screenRecording = true;
        QVERIFY(!s.showsRestart());
    }

    // A granted permission asks nothing: its card goes, and with none missing the page is about the windows.
    void permissionsPageShowsOnlyWhatIsMissing()
    {
        SettingsFixture fixture;
        // Both answers are set before the page is built because the first checks run without a
        // recheck().
        fixture.accessibility = false;
        fixture.screenRecording = false;
        // The screen recording card depends on thumbnails being on, so without this write it would
        // be hidden for a reason other than the permission.
        SettingsFields::write(QLatin1String(Settings::thumbnailsKey), true);
        PermissionsStep page(fixture.services());
        QCOMPARE(page.heading()->text(), QStringLiteral("Permissions"));
        // Uses isHidden() because the page itself is never shown: isVisible() would be false for
        // each child, whatever the page decided.
        QVERIFY(!page.accessibilityCard()->isHidden());
        QVERIFY(!page.screenRecordingCard()->isHidden());
        fixture.accessibility = true;
        page.recheck();
        QVERIFY(page.accessibilityCard()->isHidden());
        // Screen recording is still missing here, so the heading must not change yet.
        QCOMPARE(page.heading()->text(), QStringLiteral("Permissions"));
        fixture.screenRecording = true;
        page.recheck();
        QVERIFY(page.screenRecordingCard()->isHidden());
        QCOMPARE(page.heading()->text(), QStringLiteral("Windows"));
        QVERIFY(!page.thumbnailToggle()->isHidden());
    }

    void demonstrationFrames()
    {
        // Eight icons in 230 × 230: ring radius 82.8, icons 36.8, guide line 46; farthest reach 64.584.
        const FlickDemo::Frame rest = FlickDemo::frame(0.0, 8, QSizeF(230, 230));
        // For a height of 230 these are 0.36 × 230 = 82.8, 0.16 × 230 = 36.8 and 0.2 × 230 = 46;
        // the farthest reach is 0.78 × 82.8 = 64.584.
        QCOMPARE(rest.radius, 82.8);
        QCOMPARE(rest.iconSize, 36.8);
        QCOMPARE(rest.lineWidth, 46.0);
        QCOMPARE(rest.reach, 0.0);
        // Icon 0 sits straight above the centre; y grows downward, so the radius is subtracted:
        // 115 - 82.8 = 32.2.
        QCOMPARE(rest.icons.first(), QPointF(115, 115 - 82.8));
        const double out = 0.6 * FlickDemo::cycle;
        const FlickDemo::Frame far = FlickDemo::frame(out, 8, QSizeF(230, 230));
        QVERIFY(std::abs(far.reach - 64.584) < 1e-9);
        QVERIFY(far.lit);
        QCOMPARE(far.target, 0);
        // The pointer is expected at the end of the reach plus a fixed offset of 4 right and 8
        // down: (119, 58.416).
        QCOMPARE(far.pointer, QPointF(115 + 4, 115 - 64.584 + 8));
        // The next cycle targets the next icon clockwise; icon 2 sits to the right of the centre.
        QCOMPARE(FlickDemo::frame(FlickDemo::cycle * 2 + out, 8, QSizeF(230, 230)).target, 2);
        // Eight icons are 45 degrees apart, so icon 2 is 90 degrees clockwise from the top and its
        // x is 115 + 82.8 = 197.8. The tolerance absorbs the rounding of the trigonometry.
        QVERIFY(std::abs(far.icons[2].x() - (115 + 82.8)) < 1e-9);

        // Lit only strictly between 0.4 and 0.85 of the cycle (checked at cycle 10, away from rounding).
        const double base = 10 * FlickDemo::cycle;
        // The samples lie 0.01 of a cycle from the limits, so a limit moved further than that past
        // a sample fails here.
        QVERIFY(!FlickDemo::frame(base + 0.39 * FlickDemo::cycle, 8, QSizeF(230, 230)).lit);
        QVERIFY(FlickDemo::frame(base + 0.41 * FlickDemo::cycle, 8, QSizeF(230, 230)).lit);
        QVERIFY(!FlickDemo::frame(base + 0.86 * FlickDemo::cycle, 8, QSizeF(230, 230)).lit);

        // No icons: the pointer still travels to the top; a wide area scales with its height.
        const FlickDemo::Frame empty = FlickDemo::frame(out, 0, QSizeF(230, 230));
        QVERIFY(empty.icons.isEmpty());
        // This also fails for a y that is not a number, so a count of zero must still give a
        // usable direction.
        QVERIFY(empty.pointer.y() < 115);
        const FlickDemo::Frame wide = FlickDemo::frame(0, 1, QSizeF(500, 230));
        QCOMPARE(wide.radius, 82.8);
        QCOMPARE(wide.icons.first(), QPointF(250, 115 - 82.8));
    }

    // The demonstration repaints only what moves: nothing while the pointer rests, and a small part of the
    // picture while it travels.
    void demonstrationPaintsOnlyWhatMoves()
    {
        QImage picture(16, 16, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        double now = 10 * FlickDemo::cycle + 0.6 * FlickDemo::cycle; // the pointer rests at the lit icon
        // The lambda holds now by reference, so assigning to now moves the demonstration's clock.
        // now is declared first and therefore outlives the widget that reads it.
        FlickDemo demo(QList<QIcon>(8, QIcon(QPixmap::fromImage(picture))), [&now] { return now; });
        demo.resize(230, 238);
        struct Painted : QObject {
            QList<QRect> areas;
            bool eventFilter(QObject *, QEvent *event) override
            {
                // Returning false below lets the widget still receive the event and paint. rect()
                // is the bounding rectangle of the repainted region, so scattered small updates
                // count with the space between them.
                if (event->type() == QEvent::Paint)
                    areas.append(static_cast<QPaintEvent *>(event)->rect());
                return false;
            }
        } painted;
        // Installed before show() so the first full paint is recorded; the test waits for that
        // paint and clears it, or it would count as a repaint at rest.
        demo.installEventFilter(&painted);
        demo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&demo));
        QTRY_VERIFY(!painted.areas.isEmpty());
        painted.areas.clear();
        QTest::qWait(120); // several frames' time at rest
        QVERIFY2(painted.areas.isEmpty(), "a resting frame repainted");

        // The phases run from 0.17 to 0.35 of cycle 11, all before the icon lights at 0.4. Each
        // step must cause a paint, and each painted area must stay below 230 × 238 / 4 = 13685
        // pixels. The first step also jumps from the resting place in cycle 10.
        for (int i = 1; i <= 10; ++i) {
            now = 11 * FlickDemo::cycle + (0.15 + 0.02 * i) * FlickDemo::cycle; // the pointer on its way out
            QTRY_VERIFY(!painted.areas.isEmpty());
            for (const QRect &area : std::as_const(painted.areas))
                QVERIFY2(area.width() * area.height() < 230 * 238 / 4, "a moving frame repainted most of the picture");
            painted.areas.clear();
        }
    }

    // The guide names the shortcut in force as people on this desktop read it, and follows the ring
    // process's report of what it installed instead of the stored one.
    void guideNamesTheShortcutInForce()
    {
        SettingsFixture fixture;
        const auto texts = [](const QWidget &page) {
            QString all;
            // findChildren searches nested widgets too; the line break after each label keeps two
            // neighbouring texts from forming a match together.
            for (const QLabel *label : page.findChildren<QLabel *>())
                all += label->text() + QLatin1Char('\n');
            return all;
        };
        WelcomeStep welcome(QList<QIcon>{});
        TryItStep tryIt;
        for (const QWidget *page : {static_cast<QWidget *>(&welcome), static_cast<QWidget *>(&tryIt)}) {
            QVERIFY2(texts(*page).contains(QStringLiteral("Ctrl+Alt+Space")), qPrintable(texts(*page)));
            QVERIFY(!texts(*page).contains(QChar(0x2325)));
        }
        QVERIFY(texts(welcome).contains(QStringLiteral("Flick toward one and let go to switch to it.")));

        const Shortcut chosen{49, 2048, QStringLiteral("⌥Space")};
        chosen.save();
        // The report says the saved shortcut was refused and the standard one is installed. A page
        // built afterwards must therefore name Ctrl+Alt+Space, although ⌥Space is what is stored.
        ShortcutNotifications::center().postRejected({chosen.label, platform::HotKeyRefusal::taken, Shortcut::standard()});
        WelcomeStep later(QList<QIcon>{});
        QVERIFY(texts(later).contains(QStringLiteral("Ctrl+Alt+Space")));
        // No page is rebuilt after this report: later and the much older tryIt must both change
        // their text while they exist.
        ShortcutNotifications::center().postRejected(
            {chosen.label, platform::HotKeyRefusal::taken, Shortcut{96, 0, QStringLiteral("F5")}});
        QVERIFY(texts(later).contains(QStringLiteral("<b>F5</b>")));
        QVERIFY(texts(tryIt).contains(QStringLiteral("Tap F5 instead of holding")));
        // The centre is shared beyond this test, so the last report names no installed shortcut
        // and F5 does not remain the latest one.
        ShortcutNotifications::center().postRejected({QStringLiteral("none"), platform::HotKeyRefusal::taken, std::nullopt});
    }

    void demonstrationTakesTheFirstEightIcons()
    {
        QImage picture(16, 16, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        const QIcon icon(QPixmap::fromImage(picture));
        QList<QIcon> ring{QIcon(), icon};
        for (int i = 0; i < 10; ++i)
            ring.append(icon);
        // The list holds one null icon and eleven usable ones, and the result is cut to eight. The
        // next check shows that null icons are skipped, since only one of its two entries comes
        // back.
        QCOMPARE(WelcomeStep::demoIcons(ring).size(), 8);
        QCOMPARE(WelcomeStep::demoIcons({QIcon(), icon}).size(), 1);
    }

    void restartStartsThisExecutableWithItsArguments()
    {
        QString program;
        QStringList arguments;
        // The callable stands in for the process start and records what it is given. The
        // comparisons follow directly, so restart() has to call it before returning.
        OnboardingWindow::restart({"--settings", "general"}, [&](const QString &p, const QStringList &a) {
            program = p;
            arguments = a;
            return false; // a failed start still quits
        });
        QCOMPARE(program, QCoreApplication::applicationFilePath());
        QCOMPARE(arguments, (QStringList{"--settings", "general"}));
        // The quit is queued; drop it so the test runner goes on.
        QCoreApplication::removePostedEvents(qApp);
    }
};

ONDREL_TEST(OnboardingTest)
#include "tst_onboarding.moc"
