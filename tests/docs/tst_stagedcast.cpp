// The staged cast: its table, the staged content (slots, window ids, counts, sample files) and the drawn
// mock windows.
#include "docs/docstexts.h"
#include "docs/mockwindows.h"
#include "docs/stagedcast.h"
#include "docsfixture.h"
#include "testrunner.h"

#include <QDir>
#include <QTest>

// Checks the data and the drawings behind the staged screenshots, in two test classes. The first
// compares the cast table, the staged slots, the counts and the sample folder with values written
// out here, so a change to the cast needs the same change in these lists. Tests that call stage()
// create a DocsFixture first; the Staged value they get back links apps, windows and images
// through pids and window ids. The second class draws mock windows with DocsShots::sketch and
// compares whole images or single pixels.
class StagedCastTest final : public QObject {
    Q_OBJECT

private slots:
    void castSlotsAndPids()
    {
        const QList<DocsShots::Member> &cast = DocsShots::cast();
        QCOMPARE(cast.size(), 12);
        // Positions in the table, not pids. The same members are the ones without a pid after
        // staging.
        const QList<int> notRunning{4, 8, 11};
        for (int i = 0; i < cast.size(); ++i) {
            QCOMPARE(cast[i].pid.has_value(), !notRunning.contains(i));
            // A pid follows the position and not the number of running apps, so gaps stay open:
            // index 3 has 9004, index 4 has none and index 5 has 9006.
            if (cast[i].pid)
                QCOMPARE(*cast[i].pid, 9001 + i);
            QVERIFY(!cast[i].icons.isEmpty());
        }
        QCOMPARE(cast[1].windows.size(), 4);
        QCOMPARE(cast[3].windows[2].minimized, true);
        QCOMPARE(DocsShots::overflow().size(), 9);
    }

    void stagedContent_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("dark") << true;
        QTest::newRow("light") << false;
    }
    void stagedContent()
    {
        QFETCH(bool, dark);
        DocsFixture f;
        const DocsShots::Staged s = DocsShots::stage(dark);
        // The 12 cast members come first, then the downloads folder at 12 and the trash at 13.
        // downloadsIndex has to name that folder slot.
        QCOMPARE(s.apps.size(), 14);
        QCOMPARE(s.downloadsIndex, 12);
        QVERIFY(s.apps[12].isFolder());
        QVERIFY(s.apps[13].isTrash());
        QCOMPARE(s.apps[1].name, QStringLiteral("Web Browser"));
        QCOMPARE(s.apps[1].pid(), std::optional<qint32>(9002));
        QVERIFY(!s.apps[4].pid());
        QVERIFY(!s.apps[1].icon.isNull());

        // Window ids run on across apps from 5001: browser 5001-5004 … text editor 5015-5016.
        const QList<std::pair<qint32, QList<quint32>>> ids{
            {9002, {5001, 5002, 5003, 5004}}, {9003, {5005, 5006}}, {9004, {5007, 5008, 5009}},
            {9006, {5010, 5011, 5012}},      {9010, {5013, 5014}}, {9011, {5015, 5016}}};
        // A pid missing from the hash gives an empty list, which fails the comparison below. Order
        // counts too, since whole lists are compared. Each staged window must have an id, because
        // it is dereferenced without a check.
        for (const auto &[pid, expected] : ids) {
            QList<quint32> got;
            for (const WindowInfo &w : s.windows.value(pid))
                got.append(*w.id);
            QCOMPARE(got, expected);
        }
        // One picture per window: 4 + 2 + 3 + 3 + 2 + 2 = 16. A missing id would give a null image
        // of size 0 × 0 and fail the size check.
        QCOMPARE(s.images.size(), 16);
        for (quint32 id = 5001; id <= 5016; ++id)
            QCOMPARE(s.images.value(id).size(), QSize(1280, 800));
        QVERIFY(s.windows.value(9004)[2].isMinimized);

        // A pid without windows counts 0; an app without pid has no entry at all.
        const QHash<qint32, int> counts = s.counts();
        // The default of -1 tells a stored 0 from a missing entry; with the usual default both
        // would read as 0.
        QCOMPARE(counts.value(9001, -1), 0);
        QCOMPARE(counts.value(9002), 4);
        QVERIFY(!counts.contains(9005));
        // One number per slot, in dock order. Slot 4 has no pid and so no entry in counts(), yet
        // it still takes a 0 here, as do the folder and the trash. The sum is again 16.
        QCOMPARE(s.slotCounts(), (QList<int>{0, 4, 2, 3, 0, 3, 0, 0, 0, 2, 2, 0, 0, 0}));
    }

    void stagingTwiceLeavesTheEightSampleFiles()
    {
        DocsFixture f;
        DocsShots::stage(true);
        const DocsShots::Staged s = DocsShots::stage(false);
        QVERIFY(s.folder);
        // The folder comes from the second staging and is read again after the third, whose result
        // is dropped. The test therefore passes only if staging uses the same path each time and
        // clears out a file it did not put there.
        QDir folder(*s.folder);
        QFile extra(folder.filePath(QStringLiteral("left over.txt")));
        QVERIFY(extra.open(QIODevice::WriteOnly));
        extra.close();
        DocsShots::stage(true);
        QCOMPARE(folder.entryList(QDir::Files, QDir::Name),
                 (QStringList{"Boarding pass.pdf", "Flick demo.mov", "Icons.zip", "Invoice 0142.pdf", "Lease.pdf",
                              "Pricing.csv", "Release notes.md", "Wallpaper.heic"}));
        for (const QFileInfo &file : folder.entryInfoList(QDir::Files))
            QCOMPARE(file.size(), 0);
    }
};
ONDREL_TEST(StagedCastTest)

class MockWindowsTest final : public QObject {
    Q_OBJECT

    static QColor pixel(const QImage &image, double x, double y) { return at(image, x, y); }

private slots:
    void everyKindIs1280By800()
    {
        using K = DocsShots::Sketch::Kind;
        // The kinds are listed by hand, so a new one is covered only once it is added here. Six
        // kinds in two appearances give twelve drawings.
        for (K kind : {K::web, K::notes, K::mail, K::code, K::terminal, K::photos})
            for (bool dark : {true, false})
                QCOMPARE(DocsShots::sketch(QStringLiteral("Title"), DocsShots::Sketch::of(kind), dark).size(), QSize(1280, 800));
    }

    void codeAndTerminalAreDarkInBothThemes()
    {
        using K = DocsShots::Sketch::Kind;
        // Title and kind are the same on both sides, so any pixel that depends on the dark flag
        // makes the images differ.
        for (K kind : {K::code, K::terminal})
            QCOMPARE(DocsShots::sketch(QStringLiteral("x"), DocsShots::Sketch::of(kind), true),
                     DocsShots::sketch(QStringLiteral("x"), DocsShots::Sketch::of(kind), false));
    }

    // The frame and a few constants of each kind, probed where nothing else is drawn.
    void constants()
    {
        const QImage light = DocsShots::sketch(QStringLiteral("Launch checklist"), DocsShots::Sketch::of(DocsShots::Sketch::Kind::notes), false);
        const QImage dark = DocsShots::sketch(QStringLiteral("Launch checklist"), DocsShots::Sketch::of(DocsShots::Sketch::Kind::notes), true);
        // Expected greys are the fraction times 255, rounded: 0.12 gives 30.6 and so 31, 0.95
        // gives 242.25 and so 242. The y values count upwards from the bottom edge, which is why
        // the title bar is probed at 795 and the content at 20.
        QVERIFY(near(pixel(light, 1270, 20), QColor(255, 255, 255)));   // window background 1.0
        QVERIFY(near(pixel(dark, 1270, 20), QColor(31, 31, 31)));      // 0.12
        QVERIFY(near(pixel(light, 1270, 795), QColor(242, 242, 242))); // title bar 0.95
        QVERIFY(near(pixel(dark, 1270, 795), QColor(43, 43, 43)));     // 0.17
        QVERIFY(near(pixel(light, 300, 20), QColor(246, 246, 246)));   // sidebar 0.965
        QVERIFY(near(pixel(light, 40, 660), QColor::fromRgbF(0.97f, 0.79f, 0.28f), 4)); // the open note's card
        // A Linux title bar: nothing but the bar at the left end, the close button at the right end, a dark
        // cross on a round plate (0.9).
        QVERIFY(near(pixel(light, 30, 771), QColor(242, 242, 242)));
        // The first probe hits the cross and the next one, ten pixels to the right, the plate
        // around it: 0.9 × 255 is 229.5, so 230.
        QVERIFY(qGray(pixel(light, 1246, 772).rgb()) < 100);
        QVERIFY(near(pixel(light, 1256, 772), QColor(230, 230, 230), 4));
        // A done row of the checklist is filled yellow, an open one is not.
        QVERIFY(pixel(light, 393, 588 + 11).blue() < 100);
        // Rows are 54 apart, so this is the row three below the filled one, at y = 588 - 162 + 11
        // = 437. Blue separates the two: it is 255 on white and low in yellow.
        QVERIFY(near(pixel(light, 393, 588 - 54 * 3 + 11), QColor(255, 255, 255)));
    }

    void webHeadingAndAddress_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("heading");
        // The heading is the title up to its first hyphen or em dash, with the space before the
        // dash kept. In "A-B — C" the hyphen comes first, so only "A" is left; a title with
        // neither stays whole.
        QTest::newRow("quickstart keeps its space") << DocsShots::quickstartTitle() << QStringLiteral("Quickstart ");
        QTest::newRow("em dash") << DocsShots::homePageTitle() << QStringLiteral("Ondrel ");
        QTest::newRow("neither") << QStringLiteral("Plain title") << QStringLiteral("Plain title");
        QTest::newRow("hyphen before dash") << QStringLiteral("A-B — C") << QStringLiteral("A");
    }
    void webHeadingAndAddress()
    {
        QFETCH(QString, title);
        QTEST(DocsShots::webHeading(title), "heading");
    }

    void addresses()
    {
        QCOMPARE(DocsShots::address(DocsShots::homePageTitle()), DocsTexts::webAddress());
        // A title that matches no known page falls back to this address.
        QCOMPARE(DocsShots::address(QStringLiteral("Something else")), QStringLiteral("example.com"));
        QVERIFY(DocsShots::address(DocsShots::city() + QStringLiteral(" - ") + DocsTexts::encyclopedia()).endsWith(DocsShots::city()));
    }

    void webBannerRunsBetweenItsColours()
    {
        const QColor from(255, 0, 0), to(0, 0, 255);
        const QImage web = DocsShots::sketch(QStringLiteral("x"), DocsShots::Sketch::web(from, to), false);
        // The two points lie near opposite ends of the banner. Only their order in red and blue is
        // checked, so the exact stops of the gradient may move.
        QVERIFY(pixel(web, 80, 600).red() > pixel(web, 1200, 450).red());
        QVERIFY(pixel(web, 80, 600).blue() < pixel(web, 1200, 450).blue());
    }
};
ONDREL_TEST(MockWindowsTest)

#include "tst_stagedcast.moc"
