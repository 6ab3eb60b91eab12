/*
 * Checks which chips a ring slot fans out into, and how the loads behind those chips deliver their
 * results. The chip tests are table driven: a row gives a slot and an input word, fixed lookups
 * answer for folders, desktops and actions, and the result is flattened to a string. The load
 * tests put a runner cranked by hand under FanOutLoads, so a test can finish loads in an awkward
 * order and see which results are applied. The folder cache is reached through the class and
 * outlasts a single loads object.
 */
#include "controller/fanoutloads.h"
#include "controller/fanouts.h"
#include "ringfixtures.h"
#include "testrunner.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <deque>

using namespace ringfixtures;

namespace {

// Keeps two similar answers apart: no list at all gives nothing, a list without chips gives [].
// Chips are joined in list order, so a changed order fails the comparison too.
QString describe(const std::optional<QList<WindowChip>> &chips)
{
    if (!chips)
        return QStringLiteral("nothing");
    QStringList parts;
    for (const WindowChip &chip : *chips) {
        if (const auto *w = std::get_if<WindowInfo>(&chip.kind))
            parts << "window " + w->title;
        else if (const auto *a = std::get_if<RingApp>(&chip.kind))
            parts << "app " + a->name;
        else if (const auto *f = std::get_if<WindowChip::File>(&chip.kind))
            parts << "file " + f->url.fileName();
        else if (std::holds_alternative<WindowChip::Reveal>(chip.kind))
            parts << "reveal";
        else if (const auto *i = std::get_if<RingItem>(&chip.kind))
            parts << "item " + i->name;
        else if (const auto *act = std::get_if<WindowChip::Action>(&chip.kind))
            parts << "action " + act->id;
        else if (std::holds_alternative<WindowChip::AllowAccess>(chip.kind))
            parts << "access";
        else
            parts << "other";
    }
    return "[" + parts.join(", ") + "]";
}

// Background work that runs when the test says, in the order it says.
struct ManualRunner {
    // Pairs the background half of a load with the main half that follows it. Entries stand in the
    // order the loads were started, and finishing one moves the later ones down an index.
    std::deque<std::pair<std::function<void()>, std::function<void()>>> pending;
    FanOutLoads::Runner runner()
    {
        return [this](std::function<void()> background, std::function<void()> main, bool) {
            pending.emplace_back(std::move(background), std::move(main));
        };
    }
    // Runs the n-th pending load to the end.
    void finish(size_t n)
    {
        // The pair is copied out and its entry erased before either half runs, so a half that
        // queues another load finds the queue consistent. at() throws when no such load was
        // queued.
        auto [background, main] = pending.at(n);
        pending.erase(pending.begin() + qsizetype(n));
        background();
        main();
    }
};

} // namespace

class FanOutTest final : public QObject {
    Q_OBJECT

    QTemporaryDir m_files;

private Q_SLOTS:
    // The inputs column holds a word that chips() compares with off, loading, untrusted and no
    // overflow. loadsFolder is checked apart from the chips because a folder with a known listing
    // is still expected to ask for a read.
    void chips_data()
    {
        QTest::addColumn<RingApp>("slot");
        QTest::addColumn<QString>("inputs");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("loadsFolder");
        const RingItem work = collection("Work", {appMember("Mail"), item(RingItem::Kind::website, "Site", "https://s.example")});
        QTest::newRow("overflow") << more(2) << "" << "[app x, app y]" << false;
        QTest::newRow("empty overflow") << more(0) << "no overflow" << "[]" << false;
        // Process 1 has two windows in the inputs and process 2 has one: two fan out, a single one
        // gives no list. The access, loading and layout rows stay with process 1 and change one
        // input each, so that input alone decides.
        QTest::newRow("app with two windows") << app("A", 1) << "" << "[window one, window two]" << false;
        QTest::newRow("app with one window") << app("B", 2) << "" << "nothing" << false;
        QTest::newRow("app without access") << app("A", 1) << "untrusted" << "[access]" << false;
        QTest::newRow("windows on their way") << app("A", 1) << "loading" << "nothing" << false;
        QTest::newRow("layout off") << app("A", 1) << "off" << "nothing" << false;
        QTest::newRow("not running") << app("C") << "" << "nothing" << false;
        // The listing puts b.txt before a.txt, so the expected text also shows that its order is
        // kept and not sorted by name.
        QTest::newRow("folder listed") << folder("Docs") << "" << "[file b.txt, file a.txt, reveal]" << true;
        QTest::newRow("folder empty") << folder("Empty") << "" << "[reveal]" << true;
        QTest::newRow("folder not listed yet") << folder("New") << "" << "nothing" << true;
        QTest::newRow("Trash") << trash() << "" << "nothing" << false;
        QTest::newRow("collection") << itemSlot(work) << "" << "[app Mail, item Site]" << false;
        QTest::newRow("empty collection") << itemSlot(collection("Empty", {})) << "" << "[]" << false;
        QTest::newRow("Desktops, layout off") << itemSlot(item(RingItem::Kind::desktops, "Desktops", "desktops")) << "off" << "[other]" << false;
        QTest::newRow("website") << itemSlot(item(RingItem::Kind::website, "Site", "https://s.example")) << "" << "nothing" << false;
        // Docs is made on disk but a.txt is not, and only the existing directory is expected to
        // fan out. Its contents come from the folderItems lookup, which goes by the name Docs, so
        // the directory can stay empty.
        QVERIFY(QDir(m_files.path()).mkpath(QStringLiteral("Docs")));
        QTest::newRow("a folder dropped on the ring") << itemSlot(item(RingItem::Kind::file, "Docs", m_files.filePath("Docs")))
                                                     << "" << "[file b.txt, file a.txt, reveal]" << true;
        QTest::newRow("a file dropped on the ring") << itemSlot(item(RingItem::Kind::file, "a.txt", m_files.filePath("a.txt")))
                                                   << "" << "nothing" << false;
        QTest::newRow("actions") << actions(DropActionGroup::tools) << "" << "[action zip]" << false;
    }
    void chips()
    {
        QFETCH(RingApp, slot);
        QFETCH(QString, inputs);
        QFETCH(QString, expected);
        QFETCH(bool, loadsFolder);
        FanOuts::Inputs in;
        in.windowLayout = inputs == "off" ? WindowLayout::off : WindowLayout::arc;
        in.windowsLoaded = inputs != "loading";
        in.trusted = inputs != "untrusted";
        // Keyed by process id. The counts below repeat the sizes of these lists, so change both
        // together.
        in.windows = {{1, {WindowInfo{"one", false, 1, 1}, WindowInfo{"two", false, 2, 2}}}, {2, {WindowInfo{"solo", false, 3, 3}}}};
        in.counts = {{1, 2}, {2, 1}};
        if (inputs != "no overflow")
            in.overflow = {app("x"), app("y")};
        // Three outcomes matter: a filled list, an empty list for a folder known to hold nothing,
        // and nullopt for one without a listing so far. New falls in the last case and expects
        // nothing, not a lone reveal chip.
        in.folderItems = [](const QUrl &folder) -> std::optional<QList<QUrl>> {
            if (folder.fileName() == "Docs")
                return QList<QUrl>{QUrl::fromLocalFile("/home/u/Docs/b.txt"), QUrl::fromLocalFile("/home/u/Docs/a.txt")};
            if (folder.fileName() == "Empty")
                return QList<QUrl>{};
            return std::nullopt;
        };
        in.desktopChips = [] { return QList<WindowChip>{WindowChip(Desktops::Tile{})}; };
        in.actionChips = [](DropActionGroup group) {
            return group == DropActionGroup::tools ? QList<WindowChip>{WindowChip(WindowChip::Action{"zip", "Zip", {}})} : QList<WindowChip>{};
        };
        in.appSlot = [](const RingItem &member) { return app(member.name); };
        const FanOuts::Chips chips = FanOuts::chipsFor(slot, in);
        QCOMPARE(describe(chips.chips), expected);
        QCOMPARE(chips.loadFolder.has_value(), loadsFolder);
    }

    // Which fans keep their list's order along the arc. The action groups do not: their first action sits in
    // the group's own direction.
    void keepsOrder()
    {
        QVERIFY(FanOuts::inOrder(more(2)));
        QVERIFY(FanOuts::inOrder(itemSlot(collection("Work", {}))));
        QVERIFY(FanOuts::inOrder(itemSlot(item(RingItem::Kind::desktops, "Desktops", "desktops"))));
        QVERIFY(!FanOuts::inOrder(actions(DropActionGroup::convert)));
        QVERIFY(!FanOuts::inOrder(actions(DropActionGroup::tools)));
        QVERIFY(!FanOuts::inOrder(app("A", 1)));
        QVERIFY(!FanOuts::inOrder(folder("Docs")));
    }

    // The running app has only its process id and bundle path set, so the match can rest on
    // nothing but the path. A member that is not running gets its bundle id and URL from the item.
    void memberAsRingEntry()
    {
        platform::RunningApp mail;
        mail.pid = 9;
        mail.bundlePath = appPath("Mail");
        const RingApp runningMail = FanOuts::appSlot(appMember("Mail"), {mail});
        QCOMPARE(runningMail.pid(), std::optional<qint32>(9));
        const RingApp fixed = FanOuts::appSlot(appMember("org.example.Notes"), {mail});
        QVERIFY(!fixed.isRunning());
        QCOMPARE(fixed.bundleID, std::optional<QString>(QStringLiteral("org.example.Notes")));
        QCOMPARE(fixed.url, std::optional<QUrl>(QUrl::fromLocalFile(appPath("org.example.Notes"))));
    }

    // Results come back in any order; only the current opening's are applied.
    void resultsOutOfOrder()
    {
        ManualRunner manual;
        bool open = true;
        FanOutLoads::Sources sources;
        sources.windows = [&](const QList<qint32> &pids, bool) {
            FanOutLoads::WindowLoad load;
            load.counts.insert(pids.value(0), 2);
            return load;
        };
        sources.appsBySpace = [] { return QHash<qint64, QList<qint32>>{{1, {7}}}; };
        sources.recentItems = [](const QUrl &folder, int limit) {
            Q_ASSERT(limit == FanOuts::folderLimit);
            return QList<QUrl>{QUrl::fromLocalFile(folder.toLocalFile() + "/new.txt")};
        };
        // Raised further down, after loads is built, and expected to take effect there, so loads
        // must read this variable itself and not a copy.
        int session = 0;
        FanOutLoads loads(sources, [&] { return open; }, session, manual.runner());

        QStringList applied;
        const auto windows = [&](const FanOutLoads::WindowLoad &load) { applied << QStringLiteral("windows %1").arg(load.counts.keys().value(0)); };
        loads.loadWindows({1}, true, windows);
        loads.loadWindows({2}, true, windows);
        loads.loadDesktopApps([&](const QHash<qint64, QList<qint32>> &) { applied << "desktops 1"; });
        loads.loadDesktopApps([&](const QHash<qint64, QList<qint32>> &) { applied << "desktops 2"; });
        // The second opening's results first, then the first's: those of the first are dropped.
        manual.finish(3);
        // Indices shift after each finish. The queue starts as windows 1, windows 2, desktops 1,
        // desktops 2; taking 3 and then 1 leaves windows 1 and desktops 1 for the two calls with
        // 0. Each kind is superseded on its own: windows 2 still counts although desktops 2 was
        // started later.
        manual.finish(1);
        manual.finish(0);
        manual.finish(0);
        QCOMPARE(applied, QStringList({"desktops 2", "windows 2"}));

        // A folder is read once per opening; after the ring closed its listing is cached but not applied.
        const QUrl docs = QUrl::fromLocalFile("/home/u/Docs");
        // An entry left in the shared cache by earlier code could satisfy the size check below
        // without any read.
        FanOutLoads::folders().items.remove(docs);
        QStringList arrived;
        loads.loadFolder(docs, [&](bool same) { arrived << (same ? "same" : "new"); });
        loads.loadFolder(docs, [&](bool) { arrived << "twice"; });
        QCOMPARE(manual.pending.size(), size_t(1));
        ++session; // the ring closed
        manual.finish(0);
        QVERIFY(arrived.isEmpty());
        QCOMPARE(FanOutLoads::folders().items.value(docs).size(), 1);

        // Lets Docs be read once more; finish(0) below needs that load in the queue. The read
        // returns the same new.txt as the cached listing, so the callback is told same although
        // the first read never reached it.
        loads.newOpening();
        loads.loadFolder(docs, [&](bool same) { arrived << (same ? "same" : "new"); });
        manual.finish(0);
        QCOMPARE(arrived, QStringList{"same"});

        // A hidden ring takes nothing.
        open = false;
        // The load is queued even while the ring is hidden, since finish(0) would throw otherwise;
        // what gets dropped is its result.
        loads.loadWindows({3}, true, [&](const FanOutLoads::WindowLoad &) { applied << "hidden"; });
        manual.finish(0);
        QVERIFY(!applied.contains("hidden"));
    }

    // A load that outlives its controller does nothing.
    void loadsOutliveTheirOwner()
    {
        ManualRunner manual;
        FanOutLoads::Sources sources;
        sources.windows = [](const QList<qint32> &, bool) { return FanOutLoads::WindowLoad{}; };
        bool applied = false;
        int session = 0;
        {
            // The block destroys loads while its load is still queued. The open check stays true
            // and session never changes, so only the end of loads can hold the callback back. The
            // runner and the applied flag live outside because they are used afterwards.
            FanOutLoads loads(sources, [] { return true; }, session, manual.runner());
            loads.loadWindows({1}, true, [&](const FanOutLoads::WindowLoad &) { applied = true; });
        }
        manual.finish(0);
        QVERIFY(!applied);
    }

    // Read from left to right, the flags show the precedence: the first true gives none, then the
    // second false gives none, then the third picks keyboardFan, the fourth refan and the fifth
    // fold. From the third row on, each row changes one flag of the row before it.
    void folderFollowUps_data()
    {
        QTest::addColumn<FanOuts::FolderState>("state");
        QTest::addColumn<int>("expected");
        using F = FanOuts::FolderFollowUp;
        QTest::newRow("same items") << FanOuts::FolderState{true, true, true, true, true} << int(F::none);
        QTest::newRow("ring moved on") << FanOuts::FolderState{false, false, true, true, true} << int(F::none);
        QTest::newRow("keyboard fan") << FanOuts::FolderState{false, true, true, true, true} << int(F::keyboardFan);
        QTest::newRow("held fan") << FanOuts::FolderState{false, true, false, true, true} << int(F::refan);
        QTest::newRow("another fan folds") << FanOuts::FolderState{false, true, false, false, true} << int(F::fold);
        QTest::newRow("nothing fanned") << FanOuts::FolderState{false, true, false, false, false} << int(F::none);
    }
    void folderFollowUps()
    {
        QFETCH(FanOuts::FolderState, state);
        QFETCH(int, expected);
        QCOMPARE(int(FanOuts::afterFolderLoad(state)), expected);
    }
};

ONDREL_TEST(FanOutTest)
#include "tst_fanouts.moc"
