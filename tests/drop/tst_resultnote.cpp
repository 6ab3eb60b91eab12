// The floating notes: where they stand, how big they are, and their life from working to result to gone,
// on a fake clock with fake panels.
#include "drop/resultnote.h"
#include "testrunner.h"

#include <QTest>

#include <map>

namespace {

// Time stands still until a test calls advance(), and callbacks run inside that call, on the
// caller's stack. No test has to wait or spin an event loop.
class FakeClock final : public ResultNote::Clock {
public:
    // The due time is stored as an absolute moment. Ids begin at 1, so 0 is never the id of a
    // timer.
    int after(double seconds, std::function<void()> fire) override
    {
        m_timers[++m_next] = {now + seconds, std::move(fire)};
        return m_next;
    }
    // Erasing an id that is not there does nothing, so a timer that has fired may still be
    // cancelled.
    void cancel(int timer) override { m_timers.erase(timer); }
    // Fires every timer due up to and including the new time, earliest first. Timers due at the
    // same moment fire in the order they were set, because the map is sorted by id and the
    // comparison is strict.
    void advance(double seconds)
    {
        const double until = now + seconds;
        // The search starts afresh after each callback, since a callback may add or cancel timers.
        // One it adds fires in this same call if it is due in time.
        for (;;) {
            auto due = m_timers.end();
            for (auto it = m_timers.begin(); it != m_timers.end(); ++it)
                if (it->second.first <= until && (due == m_timers.end() || it->second.first < due->second.first))
                    due = it;
            if (due == m_timers.end())
                break;
            // The clock stands at the timer's own moment while it fires. In advance(5), a timer at
            // 1 that sets another for 2 seconds later gets it at 3, not at 7.
            now = due->second.first;
            // The callback is moved out and its entry erased before the call, so it can cancel or
            // set timers without destroying the function that is running.
            auto fire = std::move(due->second.second);
            m_timers.erase(due);
            fire();
        }
        now = until;
    }
    double now = 0;

private:
    int m_next = 0;
    std::map<int, std::pair<double, std::function<void()>>> m_timers;
};

// What the fake surfaces share with the test. events holds one entry for each surface, in the
// order they were made, and keeps it after the note is gone, so a test can click a panel that has
// closed.
struct Panels {
    int made = 0;
    QList<ResultNote::Events> events;
};

class FakeSurface final : public ResultNote::Surface {
public:
    explicit FakeSurface(Panels &panels) : m_panels(panels) {}
    geo::Size labelSize(const QString &text) override
    {
        // Ten points a character, wrapped at 288 into two lines at most.
        const double width = 10.0 * double(text.size());
        return width > 288 ? geo::Size(288, 34) : geo::Size(width, 17);
    }
    // Nothing is recorded here: the tests ask ResultNote itself for the content and frame of a
    // note.
    void present(const ResultNote::Content &, const geo::Rect &) override {}
    void close() override {}

private:
    Panels &m_panels;
};

// notes is declared last so that it is destroyed first, while the clock and panels it points to
// still exist. The callbacks capture this, so a fixture has to stay where it was built.
struct Fixture {
    FakeClock clock;
    Panels panels;
    QList<QStringList> revealed;
    std::unique_ptr<ResultNote> notes;

    Fixture()
    {
        ResultNote::Services s;
        s.clock = &clock;
        s.area = [](geo::Point) { return std::optional<geo::Rect>(geo::Rect(0, 40, 1920, 1000)); };
        s.reveal = [this](const QStringList &files) { revealed << files; };
        s.makeSurface = [this](ResultNote::Events events) {
            ++panels.made;
            panels.events << std::move(events);
            return std::make_unique<FakeSurface>(panels);
        };
        notes = std::make_unique<ResultNote>(std::move(s));
    }
};

} // namespace

class ResultNoteTest final : public QObject {
    Q_OBJECT

private slots:
    // y grows upwards here, so "below" means a smaller y. The note is centred on the point, 600 -
    // 300 / 2 = 450, with its top 34 under it: 500 - 34 - 48 = 418.
    void frame_data()
    {
        QTest::addColumn<geo::Point>("point");
        QTest::addColumn<geo::Rect>("expected");
        const geo::Rect area(0, 40, 1920, 1000);
        QTest::newRow("below the point") << geo::Point(600, 500) << geo::Rect(450, 500 - 34 - 48, 300, 48);
        // Below the point the note would start at 60 - 34 - 48 = -22, under the area's bottom at
        // 40, so it goes 34 above the point instead.
        QTest::newRow("no room below") << geo::Point(600, 60) << geo::Rect(450, 60 + 34, 300, 48);
        // Centring would put the left edge at 5 - 150 = -145; it is held 10 points inside the
        // area. The next row does the same on the right, ending at 1910.
        QTest::newRow("near the left edge") << geo::Point(5, 500) << geo::Rect(10, 418, 300, 48);
        QTest::newRow("near the right edge") << geo::Point(1915, 500) << geo::Rect(1920 - 10 - 300, 418, 300, 48);
        QTest::newRow("near the top") << geo::Point(600, 1035) << geo::Rect(450, 1035 - 34 - 48, 300, 48);
    }
    void frame()
    {
        QFETCH(geo::Point, point);
        QFETCH(geo::Rect, expected);
        QCOMPARE(ResultNote::frame({300, 48}, point, geo::Rect(0, 40, 1920, 1000)), expected);
        // Larger than the area: kept 10 points from the right and top edges.
        const geo::Rect big = ResultNote::frame({500, 400}, {100, 100}, geo::Rect(0, 0, 300, 300));
        // A note 500 wide that ends at 290 starts at -210, so when both sides cannot fit, the left
        // and bottom run over.
        QCOMPARE(big.maxX(), 290.0);
        QCOMPARE(big.maxY(), 290.0);
    }

    void sizes()
    {
        const ResultNote::Content working{"x", {}, true, true};
        const ResultNote::Content withFiles{"x", {"/a"}, false, false};
        const ResultNote::Content bare{"x", {}, false, false};
        // The label's width is rounded up, 100.2 to 101, and the sides add 50 and 14, which makes
        // 165. The height has a floor of 48, above what a label of 16.1 needs; a label of 34 gives
        // 60 below.
        QCOMPARE(ResultNote::size({100.2, 16.1}, bare), geo::Size(50 + 101 + 14, 48));
        QCOMPARE(ResultNote::size({100, 34}, withFiles).width - ResultNote::size({100, 34}, bare).width, 74.0);
        QCOMPARE(ResultNote::size({100, 34}, working).width - ResultNote::size({100, 34}, bare).width, 30.0);
        QCOMPARE(ResultNote::size({100, 34}, bare).height, 60.0);
    }

    // The working note appears somewhere after 0.3 and no later than 0.4 seconds. finish() keeps
    // the same id and starts the life of 5 seconds, so the note is there at 4.9 and gone at 5.1.
    // Its end must not run the cancel callback.
    void workingNoteWaitsThenTurnsIntoItsResult()
    {
        Fixture f;
        int cancelled = 0;
        const int note = f.notes->working(QStringLiteral("Zipping…"), {600, 500}, [&] { ++cancelled; });
        f.clock.advance(0.3);
        QVERIFY(f.notes->shownNotes().isEmpty());
        f.clock.advance(0.1);
        QCOMPARE(f.notes->shownNotes(), QList<int>{note});
        QVERIFY(f.notes->content(note)->working);
        QVERIFY(f.notes->content(note)->cancellable);
        // A working note never hides by itself.
        f.clock.advance(600);
        QCOMPARE(f.notes->shownNotes(), QList<int>{note});
        f.notes->finish(note, QStringLiteral("Saved 1 file to Ondrel"), {"/out/a.zip"}, 5);
        QCOMPARE(f.notes->content(note)->text, QStringLiteral("Saved 1 file to Ondrel"));
        QVERIFY(!f.notes->content(note)->working);
        f.clock.advance(4.9);
        QCOMPARE(f.notes->shownNotes().size(), 1);
        f.clock.advance(0.2);
        QVERIFY(f.notes->shownNotes().isEmpty());
        QCOMPARE(cancelled, 0);
    }

    void quickJobShowsOnlyItsResult()
    {
        Fixture f;
        const int note = f.notes->working(QStringLiteral("Zipping…"), {600, 500}, [] {});
        f.clock.advance(0.2);
        f.notes->finish(note, QStringLiteral("Saved 1 file to Ondrel"), {}, 5);
        QCOMPARE(f.panels.made, 1);
        QVERIFY(!f.notes->content(note)->working);
        // This passes the moment when the working note would have appeared. A timer left over from
        // working() must not put the working state back over the result.
        f.clock.advance(0.5);
        QVERIFY(!f.notes->content(note)->working);
    }

    // The clock is not moved at all, so the new text has to be in place without waiting for the
    // delay.
    void progressShowsAtOnce()
    {
        Fixture f;
        const int note = f.notes->working(QStringLiteral("Converting…"), {600, 500}, [] {});
        f.notes->update(note, QStringLiteral("Converting… 40%"));
        QCOMPARE(f.notes->content(note)->text, QStringLiteral("Converting… 40%"));
    }

    void cancelRunsOnceAndNoResultFollows()
    {
        Fixture f;
        int cancelled = 0;
        const int note = f.notes->working(QStringLiteral("Converting…"), {600, 500}, [&] { ++cancelled; });
        f.clock.advance(1);
        f.panels.events.first().close();
        // The second close comes from a panel whose note is already gone, and must not cancel the
        // job again.
        f.panels.events.first().close();
        QCOMPARE(cancelled, 1);
        QVERIFY(f.notes->shownNotes().isEmpty());
        // A cancelled job may still report progress or a result. Both calls name a note that no
        // longer exists and must not bring one up.
        f.notes->update(note, QStringLiteral("Converting… 50%"));
        f.notes->finish(note, QStringLiteral("Saved 1 file to Ondrel"), {}, 5);
        QVERIFY(f.notes->shownNotes().isEmpty());
    }

    // While the pointer is over the note its time does not run out, even after 30 seconds more.
    // Leaving gives it about 2 seconds: still there at 1.9, gone at 2.1.
    void hoverKeepsTheNote()
    {
        Fixture f;
        f.notes->show(QStringLiteral("Opened a copy"), {}, {600, 500});
        const int note = f.notes->shownNotes().first();
        f.clock.advance(5);
        f.notes->hover(note, true);
        f.clock.advance(30);
        QCOMPARE(f.notes->shownNotes().size(), 1);
        f.notes->hover(note, false);
        f.clock.advance(1.9);
        QCOMPARE(f.notes->shownNotes().size(), 1);
        f.clock.advance(0.2);
        QVERIFY(f.notes->shownNotes().isEmpty());
    }

    void showRevealsTheFiles()
    {
        Fixture f;
        f.notes->show(QStringLiteral("Saved 2 files to Ondrel"), {"/o/a", "/o/b"}, {600, 500});
        // Asking to see the files also ends the note, without waiting for its time.
        f.panels.events.first().show();
        QCOMPARE(f.revealed, QList<QStringList>{QStringList({"/o/a", "/o/b"})});
        QVERIFY(f.notes->shownNotes().isEmpty());
    }

    // Jobs that run together each keep a note of their own, one above the other, each cancellable.
    void concurrentJobsStack()
    {
        Fixture f;
        int firstCancelled = 0, secondCancelled = 0;
        const int first = f.notes->working(QStringLiteral("Converting…"), {600, 500}, [&] { ++firstCancelled; });
        const int second = f.notes->working(QStringLiteral("Zipping…"), {600, 500}, [&] { ++secondCancelled; });
        f.clock.advance(0.4);
        QCOMPARE(f.notes->shownNotes(), QList<int>({first, second}));
        const geo::Rect a = *f.notes->shownFrame(first), b = *f.notes->shownFrame(second);
        QVERIFY(!a.intersects(b));
        f.notes->update(first, QStringLiteral("Converting… 10%"));
        QCOMPARE(f.notes->content(first)->text, QStringLiteral("Converting… 10%"));
        // The new text changes the width of the note, but its top edge may not move, or it could
        // run into its neighbour.
        QCOMPARE(f.notes->shownFrame(first)->maxY(), a.maxY()); // it stays where it stood
        QVERIFY(!f.notes->shownFrame(first)->intersects(b));
        f.notes->finish(first, QStringLiteral("Saved 1 file to Ondrel"), {}, 5);
        // events[1] belongs to the second note, as its panel was made second. Closing it must
        // cancel that job alone, while the first note, now a result, stays up.
        f.panels.events[1].close();
        QCOMPARE(secondCancelled, 1);
        QCOMPARE(firstCancelled, 0);
        QCOMPARE(f.notes->shownNotes(), QList<int>{first});
    }
};

ONDREL_TEST(ResultNoteTest)
#include "tst_resultnote.moc"
