/*
 * Checks what happens to files and links dragged onto the ring, from the choice of a target to the
 * files on disk. A selection first gives a raw target, the dragged URLs may then rule it out, and
 * the hover notice compares the two to explain why. Performing a target goes through a set of
 * callbacks, which are replaced here by ones that only record, so those tests touch no real files.
 * The placing tests do work on disk, in temporary folders that are removed when each test ends.
 * They share the rule that an existing file is never replaced: a taken name leads to the next
 * numbered one.
 */
#include "controller/droptarget.h"
#include "drop/promised.h"
#include "platform/filemoves.h"
#include "ringfixtures.h"
#include "ring/ringitems.h"
#include "testrunner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace ringfixtures;
using platform::filemoves::Placement;

namespace {

// Turns a target into one string, so that a table row can check the kind and its content in a
// single comparison. The switch has no default, which lets the compiler warn when a new kind is
// not handled. The empty string at the end matches no row's expectation.
QString describe(const std::optional<DropTarget> &target)
{
    if (!target)
        return QStringLiteral("none");
    switch (target->kind) {
    case DropTarget::Kind::openWith: return QStringLiteral("open with ") + target->url.toLocalFile();
    case DropTarget::Kind::moveInto: return QStringLiteral("move into ") + target->url.toLocalFile();
    case DropTarget::Kind::runShortcut: return QStringLiteral("shortcut ") + target->name;
    // Without a collection the item goes to the ring itself, which reads as "add to ring".
    case DropTarget::Kind::addToRing: return QStringLiteral("add to ") + target->collection.value_or(QStringLiteral("ring"));
    case DropTarget::Kind::runAction: return QStringLiteral("action ") + target->name;
    case DropTarget::Kind::trash: return QStringLiteral("trash");
    }
    return {};
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    // The file is written only if it could be opened, and a short write counts as a failure too,
    // so a test never goes on with half a file.
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives a marker instead of an empty array, so a missing file
    // cannot pass for an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

dev_t deviceOf(const QString &path)
{
    struct stat info {};
    // A failed call gives 0. If both folders failed, they would compare as equal and the test that
    // needs two devices would be skipped.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_dev : 0;
}

// This file is never created or opened. The tests use only its path, above all that its folder is
// /home/u/Desktop.
const QUrl doc = QUrl::fromLocalFile(QStringLiteral("/home/u/Desktop/report.pdf"));
const QUrl webLink = QUrl(QStringLiteral("https://example.org/page"));

} // namespace

class DropTargetTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void targetUnderTheSelection_data()
    {
        QTest::addColumn<int>("slot");  // -1: nothing selected
        QTest::addColumn<int>("chip");  // -1: the slot itself
        QTest::addColumn<bool>("hole");
        QTest::addColumn<QString>("expected");
        // Slots: 0 app, 1 app without URL, 2 folder, 3 Trash, 4 collection, 5 Shortcut, 6 website, 7 overflow,
        // 8 actions. Chips (of the selected slot): 0 window, 1 app, 2 app without URL, 3 reveal, 4 Shortcut
        // item, 5 website item, 6 action, 7 file, 8 allow access.
        QTest::newRow("app") << 0 << -1 << false << "open with /apps/a.desktop";
        QTest::newRow("app without URL") << 1 << -1 << false << "none";
        QTest::newRow("folder") << 2 << -1 << false << "move into /home/u/F";
        QTest::newRow("Trash") << 3 << -1 << false << "trash";
        QTest::newRow("collection") << 4 << -1 << false << "add to collection:ID-C";
        QTest::newRow("Shortcut") << 5 << -1 << false << "shortcut Resize";
        QTest::newRow("website") << 6 << -1 << false << "none";
        QTest::newRow("overflow") << 7 << -1 << false << "none";
        QTest::newRow("actions") << 8 << -1 << false << "none";
        // A window cannot open files by itself, so the drop goes to the app of the slot the chip
        // belongs to.
        QTest::newRow("window chip: the slot's app") << 0 << 0 << false << "open with /apps/a.desktop";
        // The overflow slot takes no drop, but an app shown among its chips does, with its own
        // URL.
        QTest::newRow("app chip") << 7 << 1 << false << "open with /apps/x.desktop";
        QTest::newRow("app chip without URL") << 7 << 2 << false << "none";
        QTest::newRow("reveal chip") << 2 << 3 << false << "move into /home/u/F";
        QTest::newRow("Shortcut member") << 4 << 4 << false << "shortcut Resize";
        QTest::newRow("website member") << 4 << 5 << false << "none";
        QTest::newRow("action chip") << 8 << 6 << false << "action toJPEG";
        // A valid chip has the last word: the slot here is a folder that would take the drop, yet
        // there is no fallback to it. The same holds for the access chip on an app slot.
        QTest::newRow("file chip") << 2 << 7 << false << "none";
        QTest::newRow("access chip") << 0 << 8 << false << "none";
        // There are nine chips, so index 20 is out of range. It is treated as no chip, not as an
        // error, and the slot decides.
        QTest::newRow("chip beyond the chips: the slot") << 2 << 20 << false << "move into /home/u/F";
        QTest::newRow("nothing selected, in the hole") << -1 << -1 << true << "add to ring";
        QTest::newRow("nothing selected, outside") << -1 << -1 << false << "none";
        // A slot outside the nine is treated as no selection. The hole then makes the ring itself
        // the target, as two rows above.
        QTest::newRow("slot beyond the ring, in the hole") << 30 << -1 << true << "add to ring";
    }
    void targetUnderTheSelection()
    {
        QFETCH(int, slot);
        QFETCH(int, chip);
        QFETCH(bool, hole);
        QFETCH(QString, expected);
        RingApp noURL = app("b");
        noURL.url.reset();
        RingApp foundNoURL = app("y");
        foundNoURL.url.reset();
        const RingItem shortcut = item(RingItem::Kind::shortcut, "Resize", "Resize");
        const RingItem site = item(RingItem::Kind::website, "Site", "https://s.example");
        // The order is what the table's slot numbers refer to, so a new slot belongs at the end,
        // or the numbers and the list in the table's comment must change with it.
        const QList<RingApp> apps{app("a"), noURL, folder("F"), trash(), itemSlot(collection("C", {shortcut})),
                                  itemSlot(shortcut), itemSlot(site), more(2), actions(DropActionGroup::convert)};
        // The same holds for the chips. All nine are passed with every row, and the row's chip
        // number alone picks one.
        const QList<WindowChip> chips{WindowChip(WindowInfo{"Doc", false, 7, 7}),
                                      WindowChip(app("x")),
                                      WindowChip(foundNoURL),
                                      WindowChip(WindowChip::Reveal{QUrl::fromLocalFile("/home/u/F")}),
                                      WindowChip(shortcut),
                                      WindowChip(site),
                                      WindowChip(WindowChip::Action{"toJPEG", "To JPEG", {}}),
                                      WindowChip(WindowChip::File{doc}),
                                      WindowChip(WindowChip::AllowAccess{})};
        const auto target = DropTargets::underSelection(apps, chips, slot < 0 ? std::nullopt : std::optional(slot),
                                                        chip < 0 ? std::nullopt : std::optional(chip), hole);
        QCOMPARE(describe(target), expected);
    }

    void targetForTheURLs()
    {
        // The trailing slash is deliberate input: the folder must still be recognised as the one
        // that holds the document.
        const auto folderTarget = std::optional(DropTarget::moveInto(QUrl::fromLocalFile("/home/u/Desktop/")));
        const auto never = [](const QUrl &) { return false; };
        // Already there: no target, and the notice says so.
        QVERIFY(!DropTargets::forURLs(folderTarget, {doc}, never));
        // The first argument is the target left after the URLs were checked, the second the one
        // under the pointer. Only the second is set here, and this is what calls for an
        // explanation. The callback adds brackets to prove that the path was passed through it,
        // and it gets the path without the trailing slash.
        const auto notice = DropTargets::hoverNotice(std::nullopt, folderTarget, {}, [](const QString &path) {
            return QStringLiteral("<%1>").arg(path);
        });
        QCOMPARE(notice.show, std::optional<QString>(QStringLiteral("Already in </home/u/Desktop>")));
        // One file from elsewhere, or a web webLink, makes it a move.
        QVERIFY(DropTargets::forURLs(folderTarget, {doc, QUrl::fromLocalFile("/tmp/x")}, never));
        QVERIFY(DropTargets::forURLs(folderTarget, {doc, webLink}, never));
        QCOMPARE(folderTarget->operation(), Qt::MoveAction);

        // Received files never become ring items; other targets take them.
        const QUrl received = QUrl::fromLocalFile(Promised::receivedFolder() + "/1/Promised 1.png");
        QVERIFY(DropTargets::isReceived(received));
        QVERIFY(!DropTargets::isReceived(doc));
        const auto ring = std::optional(DropTarget::addToRing(std::nullopt));
        // One received file is enough to refuse the whole drop on the ring, although the other
        // file would be fine on its own.
        QVERIFY(!DropTargets::forURLs(ring, {doc, received}, DropTargets::isReceived));
        QVERIFY(DropTargets::forURLs(std::optional(DropTarget::trash()), {received}, DropTargets::isReceived));
        QCOMPARE(ring->operation(), Qt::CopyAction);
    }

    void hoverNotices()
    {
        const std::vector<RingItem> items{collection("Work", {})};
        const auto name = [](const QString &path) { return path; };
        QCOMPARE(DropTargets::hoverNotice(DropTarget::addToRing(QStringLiteral("collection:ID-Work")), {}, items, name).show,
                 std::optional<QString>(QStringLiteral("Add to Work")));
        // The id matches none of the items, so the notice falls back to naming the ring instead of
        // showing a bare id.
        QCOMPARE(DropTargets::hoverNotice(DropTarget::addToRing(QStringLiteral("collection:gone")), {}, items, name).show,
                 std::optional<QString>(QStringLiteral("Add to the ring")));
        // Both targets are the same, so nothing was ruled out and there is nothing to explain.
        QVERIFY(!DropTargets::hoverNotice(DropTarget::trash(), DropTarget::trash(), items, name).show);
        // After a drop onto the ring: a drop larger than the ring says what it added.
        QCOMPARE(DropTargets::capNotice(RingItems::maxDroppedItems), std::nullopt);
        QCOMPARE(DropTargets::capNotice(1000), std::optional<QString>(QStringLiteral("Only the first 24 items were added")));
    }

    void performing()
    {
        QStringList calls;
        int beeps = 0;
        // The callbacks are matched by position, not by name, so their order must follow the
        // members of Services. They capture calls and beeps by reference, which is why both are
        // declared first.
        const DropTarget::Services services{
            [&](const QUrl &app, const QList<QUrl> &files) { calls << QStringLiteral("open %1 %2").arg(app.toLocalFile()).arg(files.size()); },
            [&](const QUrl &file, const QUrl &folder) { calls << "place " + file.fileName() + " " + folder.toLocalFile(); },
            [&](const QString &name, const QList<QUrl> &files) { calls << QStringLiteral("run %1 %2").arg(name).arg(files.size()); },
            [&](const QList<QUrl> &urls, const std::optional<QString> &c) {
                for (const QUrl &url : urls)
                    calls << "add " + url.toString() + " " + c.value_or("top");
            },
            [&](const QString &action, const QList<QUrl> &files) { calls << QStringLiteral("action %1 %2").arg(action).arg(files.size()); },
            [&](const QUrl &file) { calls << "trash " + file.fileName(); return file.fileName() != "locked"; },
            [&] { ++beeps; },
        };
        // Web links alone give an app nothing to open: it is not called.
        DropTarget::openWith(QUrl::fromLocalFile("/apps/a.desktop")).perform({webLink}, services);
        QVERIFY(calls.isEmpty());
        // The link is filtered out and the document remains, so the app is called with 1 file.
        DropTarget::openWith(QUrl::fromLocalFile("/apps/a.desktop")).perform({webLink, doc}, services);
        // Taking the entry out also empties the list, which the comparison of the whole list below
        // relies on.
        QCOMPARE(calls.takeFirst(), "open /apps/a.desktop 1");

        DropTarget::moveInto(QUrl::fromLocalFile("/home/u/F")).perform({doc, webLink}, services);
        // Only local files can be moved, so the link is left out. Files are placed one at a time,
        // with one call for each.
        QCOMPARE(calls, QStringList{"place report.pdf /home/u/F"});
        calls.clear();

        DropTarget::addToRing(std::nullopt).perform({doc, webLink}, services);
        // The ring takes links as well as files, unlike the two targets before, and keeps the
        // order in which they were dropped.
        QCOMPARE(calls, QStringList({"add " + doc.toString() + " top", "add https://example.org/page top"}));
        calls.clear();

        // A file that cannot go to the Trash beeps once; the others still go.
        const QList<QUrl> three{QUrl::fromLocalFile("/a/one"), QUrl::fromLocalFile("/a/locked"), QUrl::fromLocalFile("/a/three")};
        DropTarget::trash().perform(three, services);
        QCOMPARE(calls, QStringList({"trash one", "trash locked", "trash three"}));
        // The recording callback returns false for the name "locked", and that result is what
        // triggers the beep.
        QCOMPARE(beeps, 1);
    }

    void numberedNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("expected");
        QTest::newRow("extension") << "Report.pdf" << 2 << "Report 2.pdf";
        QTest::newRow("third") << "Report.pdf" << 3 << "Report 3.pdf";
        QTest::newRow("no extension") << "Notes" << 2 << "Notes 2";
        // A leading dot starts the name and not an extension, so the number goes at the end.
        // Otherwise the result would be " 2.bashrc".
        QTest::newRow("dot file") << ".bashrc" << 2 << ".bashrc 2";
        // Only the last extension counts, so the number lands between the two.
        QTest::newRow("two extensions") << "a.tar.gz" << 2 << "a.tar 2.gz";
        // Counting starts at 1, which means the plain name, so one loop can try the name itself
        // and then the numbered ones.
        QTest::newRow("first try is the name") << "Report.pdf" << 1 << "Report.pdf";
    }
    void numberedNames()
    {
        QFETCH(QString, name);
        QFETCH(int, n);
        QFETCH(QString, expected);
        QCOMPARE(platform::filemoves::numberedName(name, n), expected);
    }

    void placingNeverReplaces()
    {
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath("from") && QDir(root.path()).mkpath("to"));
        const QString from = root.filePath("from/Report.pdf");
        // Each file gets different content, so the checks below can tell which file ended up under
        // which name.
        QVERIFY(writeFile(from, "new"));
        QVERIFY(writeFile(root.filePath("to/Report.pdf"), "first"));
        QVERIFY(writeFile(root.filePath("to/Report 2.pdf"), "second"));

        // Another program takes "Report 3.pdf" just before it is claimed: it survives, the file goes on.
        const Placement placed = platform::filemoves::place(from, root.filePath("to"), [&](const QString &destination) {
            if (destination.endsWith("Report 3.pdf"))
                QVERIFY(writeFile(destination, "raced"));
        });
        QCOMPARE(int(placed.result), int(Placement::Result::moved));
        QCOMPARE(placed.destination, root.filePath("to/Report 4.pdf"));
        QCOMPARE(readFile(root.filePath("to/Report 3.pdf")), QByteArray("raced"));
        QCOMPARE(readFile(root.filePath("to/Report 4.pdf")), QByteArray("new"));
        QCOMPARE(readFile(root.filePath("to/Report.pdf")), QByteArray("first"));
        // Within one device the file is really moved, so nothing is left at the source.
        QVERIFY(!QFile::exists(from));

        // A folder moves whole; a file already in the folder stays put.
        QVERIFY(QDir(root.path()).mkpath("from/Album/Inner"));
        QVERIFY(writeFile(root.filePath("from/Album/Inner/a.jpg"), "jpg"));
        QCOMPARE(int(platform::filemoves::place(root.filePath("from/Album"), root.filePath("to")).result), int(Placement::Result::moved));
        QCOMPARE(readFile(root.filePath("to/Album/Inner/a.jpg")), QByteArray("jpg"));
        // Its own name is taken by the file itself. Without this case it would be given a new
        // number each time it is dropped on its own folder. The trailing slash must not hide that
        // the folder is the same.
        QCOMPARE(int(platform::filemoves::place(root.filePath("to/Report.pdf"), root.filePath("to/")).result),
                 int(Placement::Result::alreadyThere));
        QCOMPARE(int(platform::filemoves::place(root.filePath("from/missing"), root.filePath("to")).result),
                 int(Placement::Result::failed));
    }

    // Onto another device the file is copied whole, under a free name, and the source stays.
    void placingOnAnotherDevice()
    {
        QTemporaryDir source;
        // On Linux /dev/shm is usually a memory file system of its own, so a plain rename from the
        // other temporary folder cannot reach it. Where it is missing or on the same device, the
        // test is skipped, since the file would be moved instead of copied.
        QTemporaryDir other(QStringLiteral("/dev/shm/ondrel-test-XXXXXX"));
        if (!other.isValid() || deviceOf(other.path()) == deviceOf(source.path()))
            QSKIP("no second device for a temporary folder");
        const QString from = source.filePath("Clip.mov");
        // 3 MiB and 17 bytes is no multiple of a usual block size, so a copy made in blocks must
        // also get its short last block right.
        const QByteArray content(3 * 1024 * 1024 + 17, 'x');
        QVERIFY(writeFile(from, content));
        QVERIFY(writeFile(other.filePath("Clip.mov"), "theirs"));

        const Placement placed = platform::filemoves::place(from, other.path());
        QCOMPARE(int(placed.result), int(Placement::Result::copied));
        // The name is taken here too, so numbering works for a copy just as it does for a move.
        QCOMPARE(placed.destination, other.filePath("Clip 2.mov"));
        QCOMPARE(readFile(placed.destination), content);
        QCOMPARE(readFile(other.filePath("Clip.mov")), QByteArray("theirs"));
        QCOMPARE(readFile(from), content);
    }
};

ONDREL_TEST(DropTargetTest)
#include "tst_droptargets.moc"
