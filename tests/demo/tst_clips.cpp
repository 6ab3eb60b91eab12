// The primitives and the short clips over a fake ring, input and desktop: what each logs, in which order,
// and the notes a missing target leaves.
#include "demofixture.h"
#include "testrunner.h"

#include <QJsonObject>
#include <QTest>

// Qt Test runs the private slots one by one and pairs each test with the slot of the same name
// plus _data, once per row. Each run builds its own DemoFixture, so ring items, chips, log entries
// and clock time never carry over from one row to the next. Most tests call begin() and then
// startClock() before playing a clip, because the take log holds no events until the clock runs.
class ClipsTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Follows one take log through its three states: begun but with no clock, running, and saved.
    // Only the middle one of the three posts may appear, so the event count goes 0, 1 and stays 1.
    void recordsBeforeTheRecordingAreDropped()
    {
        DemoFixture f;
        f.recorder->takeLog().begin(QStringLiteral("dark"));
        f.recorder->input().post(5, {10, 10});
        QCOMPARE(f.recorder->takeLog().events().size(), 0);
        f.recorder->takeLog().startClock();
        // The fake clock moves only when told to, so the record's time is exactly 0.25, counted
        // from startClock() and not from begin().
        f.clock.time += 0.25;
        f.recorder->input().post(5, {10, 20});
        QCOMPARE(f.recorder->takeLog().events().size(), 1);
        const QJsonObject first = f.recorder->takeLog().events().first().toObject();
        QCOMPARE(first.value(QLatin1String("t")).toDouble(), 0.25);
        QCOMPARE(first.value(QLatin1String("y")).toDouble(), 20.0);
        // Saving closes the log to new records. The post that follows still goes through the input
        // but must leave the count at 1.
        f.recorder->saveLog();
        f.recorder->input().post(5, {10, 30});
        QCOMPARE(f.recorder->takeLog().events().size(), 1);
    }

    // Each row pairs whether the fake ring reacts to the posted keys with whether it was open
    // beforehand, and gives the notes and the direct ring calls that should follow. The first
    // row's empty call list is never compared, since that row is judged by the ring's final state.
    void holdingTheShortcut_data()
    {
        QTest::addColumn<bool>("opens");
        QTest::addColumn<bool>("openBefore");
        QTest::addColumn<QStringList>("notes");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("the shortcut opens the ring") << true << false << QStringList() << QStringList();
        QTest::newRow("it does not") << false << false
                                     << QStringList{QStringLiteral("the shortcut didn't open the ring; opened it directly")}
                                     << QStringList{QStringLiteral("triggerDown"), QStringLiteral("triggerUp")};
        // A ring that is already up needs no fallback, so there is no note and no triggerDown. The
        // release still has to call triggerUp, because this ring doesn't follow the keys and would
        // otherwise stay held.
        QTest::newRow("already open") << false << true << QStringList() << QStringList{QStringLiteral("triggerUp")};
    }
    void holdingTheShortcut()
    {
        QFETCH(bool, opens);
        QFETCH(bool, openBefore);
        QFETCH(QStringList, notes);
        QFETCH(QStringList, calls);
        DemoFixture f;
        f.ring.followsKeys = opens;
        // Both flags are set together: the already open case is a ring that is also being held,
        // which is what the release has to end.
        f.ring.open = f.ring.holding = openBefore;
        f.recorder->takeLog().begin(QStringLiteral("dark"));
        f.recorder->takeLog().startClock();
        f.play(f.recorder->gestures().holdShortcut());
        f.play(f.recorder->gestures().releaseShortcut());
        QCOMPARE(f.recorder->takeLog().notes(), notes);
        // With a ring that follows the keys, the releases posted by the gesture must have closed
        // it. With one that doesn't, the keys change nothing, so the direct calls are the
        // evidence.
        if (opens)
            QVERIFY(!f.ring.open);
        else
            QCOMPARE(f.ring.calls, calls);
        // What is posted is the standard shortcut, Ctrl+Alt+Space; the log keeps the script's keys.
        QCOMPARE(f.input.log.mid(0, 6), (QStringList{QStringLiteral("key 59 down 0x40000"), QStringLiteral("key 58 down 0xc0000"),
                                                     QStringLiteral("key 49 down 0xc0000"), QStringLiteral("key 49 up 0xc0000"),
                                                     QStringLiteral("key 58 up 0x40000"), QStringLiteral("key 59 up 0x0")}));
        // Key 59 is posted to the system but has no record here: the log holds just 58 and 49,
        // down and then up in reverse order.
        QCOMPARE(f.kinds(), (QStringList{QStringLiteral("k58d"), QStringLiteral("k49d"), QStringLiteral("k49u"), QStringLiteral("k58u")}));
    }

    // The expected lists are in run-length form: p5x48 stands for 48 p5 records in a row. A full
    // pass is two keys down, 48 moves to the icon, two keys up and 72 moves back. When the icon is
    // missing the keys are still pressed and released, but both glides are left out.
    void putAway_data()
    {
        QTest::addColumn<bool>("secondPassFinds");
        QTest::addColumn<QStringList>("runs");
        QTest::addColumn<QStringList>("notes");
        const QStringList pass{QStringLiteral("k58dx1"), QStringLiteral("k49dx1"), QStringLiteral("p5x48"),
                               QStringLiteral("k49ux1"), QStringLiteral("k58ux1"), QStringLiteral("p5x72")};
        QTest::newRow("two passes") << true << QStringList{QStringLiteral("c:widex1")} + pass + pass << QStringList();
        QTest::newRow("the browser gone in pass 2")
            << false
            << QStringList{QStringLiteral("c:widex1")} + pass +
                   QStringList{QStringLiteral("k58dx1"), QStringLiteral("k49dx1"), QStringLiteral("k49ux1"), QStringLiteral("k58ux1")}
            << QStringList{QStringLiteral("put away 2: Web isn't on the ring")};
    }
    void putAway()
    {
        QFETCH(bool, secondPassFinds);
        QFETCH(QStringList, runs);
        QFETCH(QStringList, notes);
        DemoFixture f;
        f.ring.items.insert(QStringLiteral("Web"), {900, 700});
        int opened = 0;
        // This hook passes each entry on to the fake ring first, so the ring keeps opening and
        // closing with the keys. It then counts the presses of key 49, one per pass, to know when
        // the second pass begins.
        f.input.posted = [&](const QString &entry) {
            f.ring.posted(entry);
            // The increment stands before the secondPassFinds test so that presses are counted in
            // both rows. On press 2 the ring is already open when its items are cleared, so the
            // lookup that follows finds no Web and the clip leaves its note.
            if (entry.startsWith(QLatin1String("key 49 down")) && ++opened == 2 && !secondPassFinds)
                f.ring.items.clear();
        };
        f.recorder->takeLog().begin(QStringLiteral("dark"));
        f.recorder->takeLog().startClock();
        f.play(f.recorder->sceneClips().putAway());
        // The leading :: is needed because the fetched local variable runs hides the function of
        // the same name.
        QCOMPARE(::runs(f.kinds()), runs);
        QCOMPARE(f.recorder->takeLog().notes(), notes);
        // The glide lands on the icon (converted from screen points) and ends at the rest point.
        if (secondPassFinds) {
            QCOMPARE(f.recorder->input().pointer(), f.recorder->screen().restPoint());
            // The icon was given at height 700 measured from the bottom, while input is posted
            // from the top: 1080 - 700 = 380. The horizontal 900 is unchanged.
            QVERIFY(f.input.log.contains(QStringLiteral("move 900 380")));
        }
    }

    // The record totals show which steps a missing target removes. With everything present a visit
    // is 178 records, so three visits and the one record outside them make 535.
    void desktops_data()
    {
        QTest::addColumn<bool>("withItem");
        QTest::addColumn<QStringList>("chips");
        QTest::addColumn<int>("records");
        QTest::addColumn<QStringList>("notes");
        // A visit: two keys down, 48 moves to the icon, 66 onto the chip, two keys up, 60 back.
        QTest::newRow("three visits") << true << QStringList{QStringLiteral("Desktop 1"), QStringLiteral("Desktop 2"), QStringLiteral("Desktop 3")}
                                      << 1 + 3 * (2 + 48 + 66 + 2 + 60) << QStringList();
        // Without chips each visit loses its 66 moves onto the chip but still returns, leaving 112
        // records and a total of 337. The order of the notes shows the order of the visits:
        // Desktop 2, Desktop 3, then Desktop 1.
        QTest::newRow("no chips") << true << QStringList() << 1 + 3 * (2 + 48 + 2 + 60)
                                  << QStringList{QStringLiteral("no Desktop 2 among the windows"), QStringLiteral("no Desktop 3 among the windows"),
                                                 QStringLiteral("no Desktop 1 among the windows")};
        // A missing Desktops item ends the clip after the first visit. Its two keys go down and
        // come up again, giving four records beside the single one, and there is one note instead
        // of three.
        QTest::newRow("no Desktops item") << false << QStringList() << 1 + 4
                                          << QStringList{QStringLiteral("Desktop 2: Desktops isn't on the ring")};
    }
    void desktops()
    {
        QFETCH(bool, withItem);
        QFETCH(QStringList, chips);
        QFETCH(int, records);
        QFETCH(QStringList, notes);
        DemoFixture f;
        if (withItem)
            f.ring.items.insert(QStringLiteral("Desktops"), {300, 500});
        // All chips share one point. That doesn't affect this test, which checks the number of
        // records and the notes, not where the pointer went.
        for (const QString &chip : chips)
            f.ring.chips.insert(chip, {400, 600});
        f.recorder->takeLog().begin(QStringLiteral("dark"));
        f.recorder->takeLog().startClock();
        f.play(f.recorder->sceneClips().desktops());
        QCOMPARE(f.recorder->takeLog().events().size(), records);
        QCOMPARE(f.recorder->takeLog().notes(), notes);
    }

    // The walkthrough's right-click step on a desktop whose app menu lacks "Show All Windows": the menu
    // that stays up is closed first, so the step's Esc closes the ring and the next step starts with none.
    void walkthroughClosesAMenuWithoutTheItem()
    {
        DemoFixture f;
        f.ring.items.insert(QStringLiteral("Web"), {900, 700});
        QStringList escapes; // what each Esc closed
        // This hook replaces the ring's own handling of keys with a small model, because here a
        // tap must leave the ring open and a right click must raise a menu. Nothing is forwarded
        // to posted() on the ring.
        f.input.posted = [&](const QString &entry) {
            FakeRing &r = f.ring;
            if (entry.startsWith(QLatin1String("key 49 down")))
                r.open = r.holding = true;
            else if (entry.startsWith(QLatin1String("key 49 up")))
                r.holding = false; // a tap leaves the ring open
            else if (entry.startsWith(QLatin1String("button right up")) && r.open)
                r.menu = true;
            else if (entry.startsWith(QLatin1String("key 53 down"))) {
                // Esc closes the topmost thing: the menu if there is one, otherwise the ring. The
                // name is stored before the flag is cleared, and the conditional on the next line
                // picks which of the two flags is assigned.
                escapes << QLatin1String(r.menu ? "menu" : r.open ? "ring" : "nothing");
                (r.menu ? r.menu : r.open) = false;
            }
        };
        f.recorder->takeLog().begin(QStringLiteral("dark"));
        f.recorder->takeLog().startClock();
        f.play(f.recorder->walkthrough().play());
        QVERIFY(f.recorder->takeLog().notes().contains(QStringLiteral("4: no Show All Windows in the menu")));
        // The check starts at the first Esc that met a menu and takes the one after it. The pair
        // menu, ring proves that one press was spent on the menu and the next reached the ring.
        QCOMPARE(escapes.mid(escapes.indexOf(QStringLiteral("menu")), 2), (QStringList{QStringLiteral("menu"), QStringLiteral("ring")}));
        QVERIFY(!f.ring.menu);
    }

    // A lookup that finds nothing leaves a note in the words a person uses for what is on screen.
    void notesNameWhatWasNotFoundPlainly()
    {
        // The fixture is left without ring items, so the walkthrough runs into missing targets and
        // writes notes for them. The loop then checks every note, not just the expected one, for
        // the AX prefix of internal role names.
        DemoFixture f;
        f.recorder->takeLog().begin(QStringLiteral("dark"));
        f.recorder->takeLog().startClock();
        f.play(f.recorder->walkthrough().play());
        const QStringList notes = f.recorder->takeLog().notes();
        QVERIFY2(notes.contains(QStringLiteral("Accessibility: no icon named \u201CWallpaper\u201D")), qPrintable(notes.join(u'|')));
        for (const QString &note : notes)
            QVERIFY2(!note.contains(QLatin1String("AX")), qPrintable(note));
    }

    // Desktops are numbered from 1 in the script but from 0 in the desktop's log, so 2 becomes
    // show desktop 1. Numbers 0 and 5 must have no effect at all: no key records and no desktop
    // call.
    void goToDesktop_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QStringList>("kinds");
        QTest::addColumn<QStringList>("log");
        QTest::newRow("2") << 2 << QStringList{QStringLiteral("k19d"), QStringLiteral("k19u")} << QStringList{QStringLiteral("show desktop 1")};
        QTest::newRow("4") << 4 << QStringList{QStringLiteral("k21d"), QStringLiteral("k21u")} << QStringList{QStringLiteral("show desktop 3")};
        QTest::newRow("0 is refused") << 0 << QStringList() << QStringList();
        QTest::newRow("5 is refused") << 5 << QStringList() << QStringList();
    }
    void goToDesktop()
    {
        QFETCH(int, number);
        QFETCH(QStringList, kinds);
        QFETCH(QStringList, log);
        DemoFixture f;
        f.recorder->takeLog().begin(QStringLiteral("dark"));
        f.recorder->takeLog().startClock();
        f.play(f.recorder->stages().goToDesktop(number));
        QCOMPARE(f.kinds(), kinds);
        QCOMPARE(f.desktop.log, log);
    }

    // The title is matched as a prefix, so Desktop finds Desktop 2. The ring is marked open
    // directly, without the shortcut, which leaves the 66 moves of the glide as the only records
    // to count.
    void aimPicksTheFirstChipThatBeginsWithTheTitle()
    {
        DemoFixture f;
        f.ring.open = true;
        f.ring.chips.insert(QStringLiteral("Desktop 2"), {100, 1000});
        f.recorder->takeLog().begin(QStringLiteral("dark"));
        f.recorder->takeLog().startClock();
        // The task is held in a local variable and started by hand. The checks follow straight
        // after start(), so the whole glide has to finish inside that call. The end point is the
        // chip's, turned over vertically: 1080 - 1000 = 80.
        demo::Task<bool> aim = f.recorder->gestures().aim(QStringLiteral("Desktop"), 0.7);
        aim.start();
        QCOMPARE(f.recorder->takeLog().events().size(), 66);
        QCOMPARE(f.recorder->input().pointer(), geo::Point(100, 80));
    }

    void typingSendsOneCharacterAtATime()
    {
        DemoFixture f;
        f.recorder->takeLog().begin(QStringLiteral("dark"));
        f.recorder->takeLog().startClock();
        // "é" written as e and a combining accent is one character; so is an emoji of two UTF-16 units.
        f.play(f.recorder->gestures().type(QStringLiteral("ae\u0301\U0001F600")));
        QCOMPARE(f.input.log, (QStringList{QStringLiteral("type a"), QStringLiteral("type e\u0301"), QStringLiteral("type \U0001F600")}));
        // Typed text goes to the input but is not written to the take log, so the event count
        // stays at zero.
        QCOMPARE(f.recorder->takeLog().events().size(), 0);
    }

    void cameraCues()
    {
        DemoFixture f;
        f.recorder->takeLog().begin(QStringLiteral("dark"));
        f.recorder->takeLog().startClock();
        f.recorder->camera().cue(QStringLiteral("follow"), 1.7);
        // No Settings window: the cue has no frame.
        f.recorder->camera().cue(QStringLiteral("settings"), 1);
        // Records are read back by position, so the follow cue must be the first one logged and
        // must carry its zoom unchanged.
        const QJsonObject follow = f.recorder->takeLog().events().at(0).toObject();
        QCOMPARE(follow.value(QLatin1String("camera")).toString(), QStringLiteral("follow"));
        QCOMPARE(follow.value(QLatin1String("zoom")).toDouble(), 1.7);
        QVERIFY(!f.recorder->takeLog().events().at(1).toObject().contains(QLatin1String("frame")));
    }
};

// The class is declared in this source file, so the moc output is included below it, where the
// full class definition is already known.
ONDREL_TEST(ClipsTest)
#include "tst_clips.moc"
