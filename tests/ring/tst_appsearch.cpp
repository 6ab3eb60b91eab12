/*
 * Tests the matching and ranking of installed applications by typed text, and the list of recently
 * activated ones. Both run against a fake workspace that a scoped guard registers as the platform
 * service, so the results do not depend on the machine. The search tests go from the score of a
 * single name to the order of a whole candidate list. The recent-apps tests feed activations by
 * hand and compare the order, until the last one lets the workspace deliver them.
 */
#include "platform/fake/fakeworkspace.h"
#include "platform/registry.h"
#include "ring/appsearch.h"
#include "ring/recentapps.h"
#include "testrunner.h"

#include <QTest>

using platform::FakeWorkspace;

class AppSearchTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void score_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("expected"); // -1: no score
        // A lower score is a better match: 0 for the start of the name, 1 for the start of a later
        // word, 2 for the initials and 3 for text inside a word.
        QTest::newRow("prefix") << "Sound Level Meter" << "so" << 0;
        QTest::newRow("word") << "Sound Level Meter" << "level" << 1;
        QTest::newRow("initials") << "Sound Level Meter" << "slm" << 2;
        QTest::newRow("inside") << "Sound Level Meter" << "und" << 3;
        QTest::newRow("none") << "Sound Level Meter" << "xyz" << -1;
        QTest::newRow("trimmed") << "Sound Level Meter" << " \tlevel  " << 1;
        QTest::newRow("only spaces") << "Sound Level Meter" << "   " << -1;
        QTest::newRow("empty") << "Sound Level Meter" << "" << -1;
        // Spaces and tabs around the query are dropped, but a line break stays part of it, so
        // nothing matches.
        QTest::newRow("line break is not trimmed") << "Sound" << "so\n" << -1;
        // Case and accents are ignored on both sides, so either the query or the name may carry
        // them.
        QTest::newRow("accented query") << "Resume Builder" << "résumé" << 0;
        QTest::newRow("accented name") << "Résumé Builder" << "RESUME" << 0;
        QTest::newRow("punctuation splits words") << "Foo-Bar Tool" << "bar" << 1;
        QTest::newRow("punctuation initials") << "Foo-Bar Tool" << "fbt" << 2;
        // "t" is one of the initials F, B, T, but it also starts the word "Tool", and the better
        // score of 1 has to win.
        QTest::newRow("one-letter initials do not count") << "Foo-Bar Tool" << "t" << 1;
        QTest::newRow("single initial inside") << "Xa Yb" << "y" << 1;
    }

    void score()
    {
        QFETCH(QString, name);
        QFETCH(QString, query);
        QFETCH(int, expected);
        // No match is an empty optional; -1 can stand for it because real scores start at 0.
        QCOMPARE(AppSearch::score(name, query).value_or(-1), expected);
    }

    void rankAndInstalled()
    {
        FakeWorkspace workspace;
        // The workspace is declared first so that it outlives the guard that registers it.
        platform::ScopedService<platform::Workspace> guard(workspace);
        workspace.entries = {FakeWorkspace::entry(QStringLiteral("a"), QStringLiteral("Calculator")),
                             FakeWorkspace::entry(QStringLiteral("b"), QStringLiteral("Scientific Calc")),
                             FakeWorkspace::entry(QStringLiteral("c"), QStringLiteral("Call Log")),
                             FakeWorkspace::entry(QStringLiteral("d"), QStringLiteral("Calendar")),
                             FakeWorkspace::entry(QStringLiteral("e"), QStringLiteral("Hidden Calc"))};
        // Marks the fifth entry as not for display, which leaves four of the five. Its name
        // contains "Calc", so it would also show up in the rankings below if it were let through.
        workspace.entries.back().noDisplay = true;
        QCOMPARE(AppSearch::installed().size(), size_t(4));
        QCOMPARE(AppSearch::name(QUrl::fromLocalFile(workspace.entries[0].path)), QStringLiteral("Calculator"));
        // Ranking yields pointers to candidates, so the list is kept in a local variable while
        // they are read.
        const std::vector<AppSearch::Candidate> candidates = AppSearch::candidates();
        QStringList ranked;
        for (const AppSearch::Candidate *candidate : AppSearch::rank(candidates, QStringLiteral("calc")))
            ranked << candidate->name;
        // "Calculator" starts with the query (0) and "Scientific Calc" has it at a later word (1).
        // The other two names do not contain "calc" and are left out.
        QCOMPARE(ranked, (QStringList{"Calculator", "Scientific Calc"}));
        ranked.clear();
        for (const AppSearch::Candidate *candidate : AppSearch::rank(candidates, QStringLiteral("cal")))
            ranked << candidate->name;
        // Three names tie at 0 and keep their order in the workspace. Sorting ties by name would
        // put "Calendar" before "Call Log".
        QCOMPARE(ranked, (QStringList{"Calculator", "Call Log", "Calendar", "Scientific Calc"}));
    }
};

class RecentAppsTest final : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeWorkspace> m_fake;
    FakeWorkspace &m_workspace() { return *m_fake; }
    RecentApps m_recent;

    // The default start time is the same for each call, so activating a pid twice means the same
    // process unless a test passes another time.
    void activate(qint32 pid, qint64 started = 1)
    {
        m_recent.activated(FakeWorkspace::app(pid, QStringLiteral("app%1").arg(pid), started));
    }

    QList<qint32> pids() const
    {
        QList<qint32> list;
        for (const platform::RunningApp &app : m_recent.order())
            list << app.pid;
        return list;
    }

private Q_SLOTS:
    // Qt Test runs this before each test function. One test object serves them all, so the history
    // must be cleared by hand along with the new fake.
    void init()
    {
        m_fake = std::make_unique<FakeWorkspace>();
        m_recent.reset();
    }

    void orderAndLimit()
    {
        platform::ScopedService<platform::Workspace> guard(m_workspace());
        activate(1);
        activate(2);
        activate(1);
        // Activating 1 again moves it to the front rather than listing it twice.
        QCOMPARE(pids(), (QList<qint32>{1, 2}));
        for (qint32 pid = 3; pid <= 11; ++pid)
            activate(pid);
        // Nine more activations make eleven distinct apps, of which the newest eight stay; 2, 1
        // and 3 have dropped off the end.
        QCOMPARE(pids(), (QList<qint32>{11, 10, 9, 8, 7, 6, 5, 4}));
        // Neither this process nor an activation without an app may enter the list, so its size
        // and front are unchanged.
        activate(m_workspace().pid); // this process
        m_recent.activated(std::nullopt);
        QCOMPARE(pids().size(), 8);
        QCOMPARE(pids().front(), 11);
    }

    void reusedIdentifierIsAnotherProcess()
    {
        platform::ScopedService<platform::Workspace> guard(m_workspace());
        activate(5, 100);
        activate(6, 100);
        activate(5, 200); // the identifier 5 now names a new process
        // Identity is the pid together with the launch time. Newest first, the list is 5 started
        // at 200, 6 at 100 and 5 at 100, so index 2 is the old process.
        QCOMPARE(m_recent.order().size(), size_t(3));
        QCOMPARE(m_recent.order()[2].launchDate, QDateTime::fromSecsSinceEpoch(100, Qt::UTC));
    }

    void back()
    {
        platform::ScopedService<platform::Workspace> guard(m_workspace());
        m_workspace().running = {FakeWorkspace::app(1, QStringLiteral("app1"), 1),
                               FakeWorkspace::app(2, QStringLiteral("app2"), 1),
                               FakeWorkspace::app(3, QStringLiteral("app3"), 1)};
        // Apps are running, but none has been activated yet, so there is nothing to go back to.
        QVERIFY(!m_recent.back());
        activate(2);
        activate(3);
        activate(1);
        QCOMPARE(m_recent.back()->pid, 1); // nothing frontmost: the newest that runs
        m_workspace().frontmostPid = 1;
        // The order is 1, 3, 2. With 1 in front, going back means the next one that still runs.
        QCOMPARE(m_recent.back()->pid, 3);
        m_workspace().terminate(3);
        QCOMPARE(m_recent.back()->pid, 2); // skipped, still listed until the next activation
        QCOMPARE(m_recent.order().size(), size_t(3));
        activate(2);
        // This activation drops the ended 3 and moves 2 to the front.
        QCOMPARE(pids(), (QList<qint32>{2, 1}));
        m_workspace().frontmostPid = 2;
        m_workspace().terminate(1);
        // The list holds only 2, which is frontmost, and 1, which has ended, so no target is left.
        QVERIFY(!m_recent.back());
    }

    void followsTheWorkspace()
    {
        platform::ScopedService<platform::Workspace> guard(m_workspace());
        m_workspace().running = {FakeWorkspace::app(1, QStringLiteral("app1"), 1),
                               FakeWorkspace::app(2, QStringLiteral("app2"), 1)};
        m_workspace().frontmostPid = 1;
        // Starting records the app already in front. Without that, the list after the switch would
        // be just 2, with no way back to 1.
        m_recent.start();
        m_workspace().activateApp(2);
        QCOMPARE(pids(), (QList<qint32>{2, 1}));
        QCOMPARE(m_recent.back()->pid, 1);
    }
};

// Each class is registered separately. The moc output is included at the end because the Q_OBJECT
// classes are defined in this source file rather than a header.
ONDREL_TEST(AppSearchTest)
ONDREL_TEST(RecentAppsTest)
#include "tst_appsearch.moc"
