// The drop-action catalogue, the user's arrangement of it and the tiles that stand for actions and groups.
#include "drop/actiontile.h"
#include "drop/actionchoices.h"
#include "drop/actiontiles.h"
#include "drop/dropaction.h"
#include "drop/resultsfolder.h"
#include "platform/preferences.h"
#include "ring/settings.h"
#include "temphome.h"
#include "testrunner.h"

#include <QDir>
#include <QTest>

namespace {

// Tests the catalogue of drop actions, the user's stored order and hidden set, the results folder
// settings and the drawn tiles. Lists of actions are turned into raw names so that they can be
// compared in order, and tiles are compared as images. The arrangement and folder tests share one
// preferences store with the code they test, reached through prefs(), and each makes a TempHome
// before touching it. Some write raw values straight into that store to see how unexpected ones
// are read.
QStringList raws(const QList<DropAction> &actions)
{
    QStringList list;
    for (DropAction action : actions)
        list << action.rawValue();
    return list;
}

// Each name must be in the catalogue, because the optional from fromRaw() is dereferenced
// unchecked. Tests that need unknown names write them to the preferences as plain strings instead.
QList<DropAction> actions(const QStringList &names)
{
    QList<DropAction> list;
    for (const QString &name : names)
        list << *DropAction::fromRaw(name);
    return list;
}

// The store that ActionChoices and ResultsFolder read from, so a test can put in values their
// setters would not write, such as an unknown action or a string in place of a list.
platform::Preferences &prefs()
{
    return platform::Preferences::standard();
}

// The share of the tile's centre that differs from the same tile's empty plate: how much content it draws.
int inkIn(const QImage &tile, const QImage &plate)
{
    int differing = 0;
    // Covers 48 rows of 88 pixels, 4224 in all, placed for a tile of 128 pixels. Both images must
    // be at least 108 wide and 88 high.
    for (int y = 40; y < 88; ++y)
        for (int x = 20; x < 108; ++x)
            differing += tile.pixel(x, y) != plate.pixel(x, y);
    return differing;
}

} // namespace

class CatalogueTest final : public QObject {
    Q_OBJECT

private slots:
    void rows_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("family");
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("progress");
        using F = DropAction::Family;
        using G = DropAction::Group;
        // The raw name doubles as the name of the test row, so it must be unique. Family and group
        // travel as int to match their columns, and the texts are read as UTF-8 for the ellipsis.
        auto row = [](int pos, const char *raw, const char *title, const char *label, F family, G group, const char *progress) {
            QTest::newRow(raw) << pos << QString::fromUtf8(raw) << QString::fromUtf8(title) << QString::fromUtf8(label)
                               << int(family) << int(group) << QString::fromUtf8(progress);
        };
        // The first number is the zero-based place in allCases(). An action inserted into the
        // catalogue shifts each one after it, and the positions here must follow.
        row(0, "toJPEG", "To JPEG", "JPEG", F::image, G::convert, "Converting…");
        row(8, "imagesToPDF", "Make a PDF", "PDF", F::image, G::convert, "Making a PDF…");
        row(9, "imageCompress", "Compress", "", F::image, G::tools, "Opening Compress…");
        row(13, "pagesToJPEG", "To JPG, a page each", "JPG", F::pdf, G::convert, "Saving the pages…");
        row(20, "videoToGIF", "To GIF", "GIF", F::video, G::convert, "Making a GIF…");
        row(25, "videoSmaller", "Compress", "", F::video, G::tools, "Opening Compress…");
        row(34, "toOpus", "To Opus", "OPUS", F::audio, G::convert, "Converting…");
        row(47, "toEPUB", "To EPUB", "EPUB", F::document, G::convert, "Converting with LibreOffice…");
        row(51, "slidesToVideo", "To video", "MOV", F::slides, G::convert, "Making a video of the slides…");
        row(52, "toNumbers", "To Numbers", "NUMBERS", F::sheet, G::convert, "Converting…");
        row(57, "toVTT", "To WebVTT", "VTT", F::subtitles, G::convert, "Converting…");
        row(62, "redact", "Redact", "", F::edit, G::tools, "Opening Redact…");
        row(65, "videoRedact", "Redact", "", F::edit, G::tools, "Opening Redact…");
        row(66, "copyText", "Copy the text", "", F::text, G::tools, "Reading the text…");
        row(67, "zip", "Zip", "", F::archive, G::tools, "Zipping…");
        // The last of the 71 actions, at index 70, so adding or removing an action anywhere before
        // it shows here.
        row(70, "messages", "Messages", "", F::messages, G::tools, "Opening Messages…");
    }
    void rows()
    {
        QFETCH(int, position);
        QFETCH(QString, raw);
        const QList<DropAction> all = DropAction::allCases();
        // Checked before the list is indexed, so a shorter catalogue fails here rather than
        // reading past its end.
        QCOMPARE(all.size(), 71);
        const DropAction action = all[position];
        QCOMPARE(action.rawValue(), raw);
        QCOMPARE(DropAction::fromRaw(raw), std::optional<DropAction>(action));
        QTEST(action.title(), "title");
        QTEST(action.label(), "label");
        QTEST(int(action.family()), "family");
        QTEST(int(action.group()), "group");
        QTEST(action.progress(), "progress");
    }

    void everyConversionHasALabelAndNoToolHasOne()
    {
        QSet<QString> names;
        for (DropAction action : DropAction::allCases()) {
            // Compares two truth values, which tests both directions at once: a tool must have an
            // empty label and a conversion must not.
            QCOMPARE(action.label().isEmpty(), action.group() == DropAction::Group::tools);
            QVERIFY(!action.symbol().isEmpty());
            names.insert(action.rawValue());
        }
        // A set drops duplicates, so 71 names means that no two actions share a raw value.
        QCOMPARE(names.size(), 71);
        const DropAction redact = DropAction::redact, videoRedact = DropAction::videoRedact;
        // The picture and film versions of Redact look and read the same to the user but must stay
        // two separate actions.
        QCOMPARE(redact.symbol(), videoRedact.symbol());
        QCOMPARE(redact.progress(), videoRedact.progress());
        QVERIFY(!(redact == videoRedact));
    }

    // What a note says while an action runs names what works here: no application of another desktop.
    void progressNamesNoForeignApplication()
    {
        // The search is case-sensitive, so "Saving the pages…" passes while "Pages" as an
        // application name would fail.
        for (DropAction action : DropAction::allCases())
            for (const char *name : {"Pages", "Keynote", "Numbers"})
                QVERIFY2(!action.progress().contains(QString::fromLatin1(name)), qPrintable(action.rawValue()));
    }

    void rawValuesAreExact()
    {
        // Raw names must match exactly: neither letter case nor surrounding white space is
        // forgiven, and the empty string names nothing.
        for (const char *text : {"tojpeg", "ToJPEG", " toJPEG", "toJPEG ", "", "toJPEG\n"})
            QVERIFY2(!DropAction::fromRaw(QString::fromUtf8(text)), text);
    }

    void windowedAndSharing()
    {
        // The three sharing actions count as windowed too. Both properties are compared for the
        // whole catalogue, so an action wrongly gaining one fails as well as an action losing it.
        const QStringList windowed{"imageCompress", "videoSmaller", "markup", "trim", "split", "speed", "redact",
                                   "crop", "snapshot", "videoRedact", "airDrop", "mail", "messages"};
        for (DropAction action : DropAction::allCases()) {
            QCOMPARE(action.isWindowed(), windowed.contains(action.rawValue()));
            QCOMPARE(action.isShare(), QStringList({"airDrop", "mail", "messages"}).contains(action.rawValue()));
        }
    }

    void hiddenSetIsStoredSortedAndReadLeniently()
    {
        TempHome home;
        ActionChoices::setHidden({DropAction::zip, DropAction::toPNG, DropAction::airDrop});
        // A QSet has no dependable order, so the names are sorted before they are stored and the
        // same set gives the same stored list.
        QCOMPARE(prefs().stringArray(QLatin1String(ActionChoices::hiddenKey)), QStringList({"airDrop", "toPNG", "zip"}));
        // An unknown name is skipped on reading without losing the valid one next to it.
        prefs().set(QLatin1String(ActionChoices::hiddenKey), QStringList{"toJPEG", "noSuchAction"});
        QCOMPARE(ActionChoices::hidden(), QSet<DropAction>{DropAction::toJPEG});
        prefs().set(QLatin1String(ActionChoices::hiddenKey), QStringLiteral("toJPEG")); // not a list
        QVERIFY(ActionChoices::hidden().isEmpty());
        // Hiding nothing stores an empty list, whereas setOrder(std::nullopt) in arranged() leaves
        // no stored list at all.
        ActionChoices::setHidden({});
        QCOMPARE(prefs().stringArray(QLatin1String(ActionChoices::hiddenKey)), QStringList());
    }

    void arranged_data()
    {
        QTest::addColumn<QStringList>("hidden");
        // Optional, so that a row can tell a key that was never written from one that holds an
        // empty list. Both must leave the given order alone.
        QTest::addColumn<std::optional<QStringList>>("order");
        QTest::addColumn<QStringList>("given");
        QTest::addColumn<QStringList>("expected");
        const QStringList four{"toPNG", "zip", "airDrop", "messages"};
        QTest::newRow("placed first, the rest in given order")
            << QStringList() << std::optional<QStringList>(QStringList{"messages", "zip"}) << four
            << QStringList({"messages", "zip", "toPNG", "airDrop"});
        QTest::newRow("no order, nothing hidden") << QStringList() << std::optional<QStringList>() << four << four;
        QTest::newRow("empty order is no order") << QStringList() << std::optional<QStringList>(QStringList()) << four << four;
        // zip and toPNG drop out, the ordered messages comes first and airDrop, the one left over,
        // follows.
        QTest::newRow("hidden leave") << QStringList({"zip", "toPNG"}) << std::optional<QStringList>(QStringList{"messages"}) << four
                                      << QStringList({"messages", "airDrop"});
        // "bogus" is passed over and the second airDrop ignored, which places airDrop and toPNG;
        // zip and messages then follow in their given order.
        QTest::newRow("unknown names skipped, repeats placed once")
            << QStringList() << std::optional<QStringList>(QStringList{"bogus", "airDrop", "toPNG", "airDrop"}) << four
            << QStringList({"airDrop", "toPNG", "zip", "messages"});
        QStringList everything;
        for (DropAction action : DropAction::allCases())
            everything << action.rawValue();
        QTest::newRow("all hidden") << everything << std::optional<QStringList>() << four << QStringList();
    }
    void arranged()
    {
        QFETCH(QStringList, hidden);
        QFETCH(std::optional<QStringList>, order);
        QFETCH(QStringList, given);
        TempHome home;
        // Written as raw strings rather than through setHidden(), so arranged() is tested on what
        // the store holds.
        prefs().set(QLatin1String(ActionChoices::hiddenKey), hidden);
        if (order)
            prefs().set(QLatin1String(ActionChoices::orderKey), *order);
        QTEST(raws(ActionChoices::arranged(actions(given))), "expected");
        ActionChoices::setOrder(std::nullopt);
        QVERIFY(!prefs().stringArray(QLatin1String(ActionChoices::orderKey)));
    }

    void resultsSettings()
    {
        TempHome home;
        // Registers the defaults in the new home before the first setting is read, since the
        // checks below start from default values.
        Settings::registerDefaults();
        QCOMPARE(ResultsFolder::results(), DropResults::ondrelFolder);
        QVERIFY(ResultsFolder::folder().endsWith(QLatin1String("/Ondrel")));
        // The default setting is not enough by itself: the folder must also exist, as the check
        // after mkpath() shows.
        QVERIFY(!ResultsFolder::folderOnRing()); // not made yet
        QVERIFY(QDir().mkpath(ResultsFolder::folder()));
        QVERIFY(ResultsFolder::folderOnRing());
        prefs().set(QLatin1String(ResultsFolder::folderOnRingKey), false);
        QVERIFY(!ResultsFolder::folderOnRing());
        prefs().set(QLatin1String(ResultsFolder::folderOnRingKey), true);
        // Letter case counts in the stored value, so "Beside" is not recognised and the result
        // falls back to ondrelFolder.
        prefs().set(QLatin1String(ResultsFolder::resultsKey), QStringLiteral("Beside"));
        QCOMPARE(ResultsFolder::results(), DropResults::ondrelFolder);
        prefs().set(QLatin1String(ResultsFolder::resultsKey), QStringLiteral("beside"));
        QCOMPARE(ResultsFolder::results(), DropResults::beside);
        // The folder exists and its setting is on, but it stays off the ring because results now
        // go beside the original files.
        QVERIFY(!ResultsFolder::folderOnRing());
    }

    void receivedIsWholeComponents()
    {
        TempHome home;
        const QString received = ResultsFolder::receivedFolder();
        QVERIFY(received.endsWith(QLatin1String("/Ondrel Dropped")));
        QVERIFY(ResultsFolder::isReceived(QUrl::fromLocalFile(received + QStringLiteral("/ABC/Promised 1.png"))));
        // Going into x and back out again still ends inside the received folder, so dots in a path
        // do not by themselves disqualify it.
        QVERIFY(ResultsFolder::isReceived(QUrl::fromLocalFile(received + QStringLiteral("/x/../y/a.png"))));
        // This gives the sibling folder "Ondrel Dropped Old", which a plain comparison of leading
        // text would wrongly accept.
        QVERIFY(!ResultsFolder::isReceived(QUrl::fromLocalFile(received + QStringLiteral(" Old/a.png"))));
        // The path starts with the received folder but steps out of it, so it has to be resolved
        // before it is compared.
        QVERIFY(!ResultsFolder::isReceived(QUrl::fromLocalFile(received + QStringLiteral("/../a.png"))));
        QVERIFY(!ResultsFolder::isReceived(QUrl::fromLocalFile(home.filePath(QStringLiteral("Downloads/a.png")))));
        QVERIFY(!ResultsFolder::isReceived(QUrl(QStringLiteral("https://example.com/Ondrel Dropped/a.png"))));
    }

    void labelsShrinkToFitButNotBelowFifteen()
    {
        const int png = ActionTile::fittingSize(QStringLiteral("MD"), 40, 94);
        const int numbers = ActionTile::fittingSize(QStringLiteral("NUMBERS"), 40, 94);
        QCOMPARE(png, 40);
        QVERIFY(numbers < 40 && numbers >= 15);
        // A label too long to fit gets exactly 15, the floor, instead of shrinking further; a
        // short one keeps the full 40.
        QCOMPARE(ActionTile::fittingSize(QStringLiteral("A VERY LONG LABEL INDEED"), 40, 94), 15);
    }

    // A conversion's tile carries its label, a tool's its symbol; a group with one extension shows it over
    // an arrow, any other drag two arrows.
    void tilesShowTheirContent()
    {
        // A plate with neither label nor symbol. Tint and darkness must match the tile it is
        // compared with, or the background itself would count as ink; the archive plate below is
        // made for that reason.
        ActionTile::Ingredients empty;
        empty.tint = ActionTiles::tint(DropAction::Family::image, true);
        empty.dark = true;
        const QImage plate = ActionTile::image(empty, 128);
        QVERIFY(inkIn(ActionTiles::icon(DropAction::toJPEG, true, 128), plate) > 200);
        QVERIFY(!ActionTile::symbol(QStringLiteral("doc.zipper")).isNull());
        ActionTile::Ingredients archive = empty;
        archive.tint = ActionTiles::tint(DropAction::Family::archive, true);
        QVERIFY(inkIn(ActionTiles::icon(DropAction::zip, true, 128), ActionTile::image(archive, 128)) > 200);
        // An unknown symbol gives a null image, which is why the known one is checked for not
        // being null above.
        QVERIFY(ActionTile::symbol(QStringLiteral("no.such.symbol")).isNull());

        auto group = [](const QStringList &names) {
            QList<QUrl> files;
            for (const QString &name : names)
                files << QUrl::fromLocalFile(QStringLiteral("/tmp/") + name);
            return ActionTiles::groupImage(DropAction::Group::convert, false, files, 128);
        };
        // Extensions are compared without regard to case, so a.jpg and b.JPG form one kind and
        // draw the same tile as a single JPG.
        const QImage jpg = group({"a.jpg", "b.JPG"});
        QCOMPARE(jpg, group({"c.jpg"}));
        QVERIFY(jpg != group({"a.png"}));
        // The tile goes by the spelling of the extension, so jpeg and jpg count as two and give
        // the arrows. This image is the reference for the cases below.
        const QImage arrows = group({"a.jpeg", "b.jpg"});
        QCOMPARE(group({"a.jpg", "b.png"}), arrows);
        QCOMPARE(group({"README"}), arrows);
        // An extension of six letters is too long to show and gives the arrows, while the five
        // letters of "fiver" below still appear.
        QCOMPARE(group({"a.sixsix"}), arrows);
        QVERIFY(group({"a.fiver"}) != arrows);
        // Dark and light differ.
        QVERIFY(ActionTiles::icon(DropAction::zip, true, 64) != ActionTiles::icon(DropAction::zip, false, 64));
    }

    void folderIconHasTheMark()
    {
        const QImage icon = ActionTile::folderIcon(256);
        QCOMPARE(icon.size(), QSize(256, 256));
        // The centre disc of the mark, at 41 % of the height from the bottom.
        const QColor centre = icon.pixelColor(128, int(256 - 0.41 * 256));
        // Image rows count from the top, so the pixel read is at y = int(256 - 104.96) = 151. The
        // check asks for a fairly opaque pixel with more blue than red, not an exact colour, and a
        // failure prints its alpha too.
        QVERIFY2(centre.alpha() > 100 && centre.blue() > centre.red(), qPrintable(centre.name(QColor::HexArgb)));
    }
};

ONDREL_TEST(CatalogueTest)
#include "tst_catalogue.moc"
