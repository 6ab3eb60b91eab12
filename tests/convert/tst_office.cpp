/*
 * Checks office conversion from the app chosen by file extension, through the route (the suite's
 * filter and the kind of output) chosen for a format, to the files put in place. The export tests
 * install a fake suite for their own scope: its script writes files into the call's folder and
 * returns their paths, and the Office functions then check, convert and place them. The calls and
 * batches it records show what reached the suite. Other tests cover the LibreOffice side without
 * starting the office: grouping sources into runs, the kept profile, the command lines and the
 * search for the program.
 */
#include "convert/office.h"
#include "convertfixtures.h"
#include "mediafixtures.h"
#include "platform/fake/fakeofficesuite.h"
#include "platform/libreofficebatch.h"
#include "platform/libreofficesuite.h"
#include "platform/officeprofile.h"
#include "platform/registry.h"
#include "temphome.h"
#include "testrunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using Office::App;
using Office::Route;
using Output = Office::Route::Output;

// Test data columns and QFETCH need these types in Qt's meta-type system. An empty optional in a
// row means no app, no route or no value given.
Q_DECLARE_METATYPE(std::optional<App>)
Q_DECLARE_METATYPE(std::optional<Route>)
Q_DECLARE_METATYPE(std::optional<QString>)

class OfficeTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void appForFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<std::optional<App>>("app");
        QTest::newRow("pages") << "a.pages" << std::optional(App::pages);
        QTest::newRow("upper-case docx") << "A.DOCX" << std::optional(App::pages);
        QTest::newRow("rtf") << "a.rtf" << std::optional(App::pages);
        QTest::newRow("key") << "a.key" << std::optional(App::keynote);
        QTest::newRow("ppt") << "a.ppt" << std::optional(App::keynote);
        QTest::newRow("xlsx") << "a.xlsx" << std::optional(App::numbers);
        QTest::newRow("tsv") << "a.tsv" << std::optional(App::numbers);
        QTest::newRow("txt") << "a.txt" << std::optional<App>();
        // The name equals a known extension but has no dot, so it must not be taken for one.
        QTest::newRow("no extension") << "pages" << std::optional<App>();
    }
    void appForFile()
    {
        QFETCH(QString, name);
        QFETCH(std::optional<App>, app);
        QCOMPARE(Office::app("/x/" + name), app);
    }

    void rawValues()
    {
        QCOMPARE(Office::allCases(), (QList<App>{App::pages, App::keynote, App::numbers}));
        for (App app : Office::allCases())
            QCOMPARE(Office::fromRaw(Office::toRaw(app)), std::optional(app));
        QCOMPARE(Office::toRaw(App::keynote), QStringLiteral("com.apple.iWork.Keynote"));
        // Raw values are compared with case: a small k in the last part is enough to be unknown.
        // File extensions, in contrast, are lowered first.
        QVERIFY(!Office::fromRaw("com.apple.iWork.keynote"));
        // Only the part after the last dot counts, in lower case: b.TaR.Gz gives gz, not tar.gz.
        QCOMPARE(Office::ext("/a/b.TaR.Gz"), QStringLiteral("gz"));
        QCOMPARE(Office::ext("/a/b"), QString());
    }

    void routes_data()
    {
        QTest::addColumn<App>("app");
        QTest::addColumn<std::optional<QString>>("format");
        QTest::addColumn<std::optional<QString>>("properties");
        QTest::addColumn<std::optional<Route>>("route");
        // Shorthand for the routes that end in one file; the last field, an image extension, stays
        // empty for them.
        const auto file = [](const char *filter) { return std::optional(Route{filter, Output::file, {}}); };
        // Without a format there is no route, and exportFile then fails before the suite is asked.
        QTest::newRow("own format") << App::pages << std::optional<QString>() << std::optional<QString>() << std::optional<Route>();
        QTest::newRow("pdf of anything") << App::numbers << std::optional<QString>("PDF") << std::optional<QString>() << file("pdf");
        QTest::newRow("word") << App::pages << std::optional<QString>("Microsoft Word") << std::optional<QString>() << file("docx:MS Word 2007 XML");
        QTest::newRow("rtf") << App::pages << std::optional<QString>("formatted text") << std::optional<QString>() << file("rtf:Rich Text Format");
        QTest::newRow("text") << App::pages << std::optional<QString>("unformatted text") << std::optional<QString>() << file("txt:Text (encoded):UTF8");
        QTest::newRow("epub") << App::pages << std::optional<QString>("EPUB") << std::optional<QString>() << file("epub");
        // The format name alone does not decide: the same words give a route for pages and none
        // for keynote.
        QTest::newRow("word of slides") << App::keynote << std::optional<QString>("Microsoft Word") << std::optional<QString>() << std::optional<Route>();
        QTest::newRow("pptx") << App::keynote << std::optional<QString>("Microsoft PowerPoint") << std::optional<QString>() << file("pptx:Impress MS PowerPoint 2007 XML");
        // Pictures take a detour: the suite makes a PDF, and Output::pages says that its pages are
        // turned into images with the extension in the third field.
        QTest::newRow("slide images") << App::keynote << std::optional<QString>("slide images") << std::optional<QString>("{image format:PNG}")
                                      << std::optional(Route{"pdf:impress_pdf_Export", Output::pages, "png"});
        // The space after the colon is allowed here, and JPEG turns into the extension jpg.
        QTest::newRow("slide images as JPEG") << App::keynote << std::optional<QString>("slide images") << std::optional<QString>("{image format: JPEG}")
                                              << std::optional(Route{"pdf:impress_pdf_Export", Output::pages, "jpg"});
        QTest::newRow("movie") << App::keynote << std::optional<QString>("QuickTime movie") << std::optional<QString>()
                               << std::optional(Route{"pdf:impress_pdf_Export", Output::movie, "png"});
        QTest::newRow("xlsx") << App::numbers << std::optional<QString>("Microsoft Excel") << std::optional<QString>() << file("xlsx:Calc MS Excel 2007 XML");
        // A workbook can give one CSV per sheet, so the output kind is sheets and not file: the
        // number of results is known only after the suite has run.
        QTest::newRow("csv") << App::numbers << std::optional<QString>("CSV") << std::optional<QString>()
                             << std::optional(Route{"csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1", Output::sheets, {}});
        QTest::newRow("unknown") << App::numbers << std::optional<QString>("Lotus") << std::optional<QString>() << std::optional<Route>();
    }
    void routes()
    {
        QFETCH(App, app);
        QFETCH(std::optional<QString>, format);
        QFETCH(std::optional<QString>, properties);
        QFETCH(std::optional<Route>, route);
        QCOMPARE(Office::route(app, format, properties), route);
    }

    void madeListsWhatWasMade()
    {
        TempHome home;
        const QString folder = home.filePath("slides");
        QDir().mkpath(folder);
        // Written out of order on purpose. Compared character by character, "Slide 10" would come
        // before "Slide 2"; the expected list has 2 before 10, so numbers are sorted by value. The
        // dot file must be left out.
        for (const char *name : {"Slide 10.png", "Slide 2.png", ".hidden", "Slide 1.png"})
            fixtures::write(folder + "/" + name, "x");
        QCOMPARE(Office::made(folder), (QStringList{folder + "/Slide 1.png", folder + "/Slide 2.png", folder + "/Slide 10.png"}));
        // A plain file is listed as itself and a missing path gives an empty list, so a caller can
        // treat one file and a folder of files alike.
        QCOMPARE(Office::made(folder + "/Slide 1.png"), QStringList{folder + "/Slide 1.png"});
        QVERIFY(Office::made(home.filePath("missing")).isEmpty());
    }

    void exportsThroughTheSuite()
    {
        TempHome home;
        QVERIFY(!Office::installed(App::pages)); // no suite installed
        // The fake suite's export is a copy of its source: a PDF named .docx.
        const QByteArray pdf = "%PDF-1.7 doc\n%%EOF\n";
        // With no suite installed the export just returns false. The source written here stays and
        // serves the exports further down.
        QVERIFY(!Office::exportFile(fixtures::write(home.filePath("a.docx"), pdf), App::pages, home.filePath("a.pdf"), "PDF"));

        platform::FakeOfficeSuite suite;
        // Declared after the fake and therefore destroyed before it, so the fake outlives its time
        // as the installed service.
        platform::ScopedService<platform::OfficeSuite> guard(suite);
        // Each app depends on its own module: writer alone makes pages available and leaves
        // keynote unavailable.
        suite.modules = {platform::OfficeSuite::Module::writer};
        QVERIFY(Office::installed(App::pages));
        QVERIFY(!Office::installed(App::keynote));

        QVERIFY(Office::exportFile(home.filePath("a.docx"), App::pages, home.filePath("out.pdf"), "PDF"));
        QCOMPARE(fixtures::read(home.filePath("out.pdf")), pdf);
        QCOMPARE(suite.calls.last().filter, QStringLiteral("pdf"));
        QCOMPARE(suite.calls.last().source, home.filePath("a.docx"));
        // The output is never replaced.
        QVERIFY(!Office::exportFile(home.filePath("a.docx"), App::pages, home.filePath("out.pdf"), "PDF"));
        // Nothing made: nothing at the output.
        suite.script = {};
        // The empty script makes no file, and that alone has to count as failure.
        QVERIFY(!Office::exportFile(home.filePath("a.docx"), App::pages, home.filePath("none.pdf"), "PDF"));
        QVERIFY(!QFileInfo::exists(home.filePath("none.pdf")));
        // A format the suite cannot make never reaches it.
        const qsizetype calls = suite.calls.size();
        QVERIFY(!Office::exportFile(home.filePath("a.docx"), App::pages, home.filePath("a.pages"), std::nullopt));
        QCOMPARE(suite.calls.size(), calls);
    }

    // One drop's exports in one run of the suite, each output checked on its own: the file the suite wrote cut
    // short fails alone, the others are placed; a spreadsheet's sheets and a file outside the batch go alone.
    void aBatchExportsInOneRun()
    {
        TempHome home;
        platform::FakeOfficeSuite suite;
        platform::ScopedService<platform::OfficeSuite> guard(suite);
        const QByteArray pdf = "%PDF-1.7\n1 0 obj\n%%EOF\n";
        const QString a = fixtures::write(home.filePath("a.docx"), pdf);
        // The fake copies its source, so the sources hold PDF bytes whatever their extension. This
        // one lacks the %%EOF at the end, and its copy must be recognised as cut short.
        const QString cut = fixtures::write(home.filePath("cut.docx"), "%PDF-1.7\n1 0 obj");
        QDir().mkpath(home.filePath("other"));
        // Its PDF would be called a.pdf, just like that of a.docx. Both are in one batch, so their
        // outputs have to be kept apart until each is placed.
        const QString other = fixtures::write(home.filePath("other/a.rtf"), pdf);
        const QString table = fixtures::write(home.filePath("t.xlsx"), pdf);
        Office::Batch batch({{a, App::pages}, {cut, App::pages}, {other, App::pages}, {table, App::numbers}}, QString("PDF"));
        QVERIFY(suite.calls.isEmpty()); // nothing runs before the first file is asked for
        // The first request runs the suite for the whole batch, though it returns the result of
        // this file only; the requests after it pick up what that run made.
        QVERIFY(batch.exportFile(a, App::pages, home.filePath("a.pdf")));
        QVERIFY(!batch.exportFile(cut, App::pages, home.filePath("cut.pdf")));
        QVERIFY(!QFileInfo::exists(home.filePath("cut.pdf")));
        QVERIFY(batch.exportFile(other, App::pages, home.filePath("a 2.pdf")));
        QVERIFY(batch.exportFile(table, App::numbers, home.filePath("t.pdf")));
        QCOMPARE(fixtures::read(home.filePath("a 2.pdf")), pdf);
        // One inner list means one run, with the sources in the order given to the batch.
        QCOMPARE(suite.batches, (QList<QStringList>{{a, cut, other, table}}));
        // Asked for again (dropped twice), and a file outside the batch: each alone.
        QVERIFY(batch.exportFile(a, App::pages, home.filePath("again.pdf")));
        QVERIFY(batch.exportFile(fixtures::write(home.filePath("b.docx"), pdf), App::pages, home.filePath("b.pdf")));
        // Four calls from the batch, one for each source, then one for the repeated file and one
        // for the file outside: 4 + 1 + 1.
        QCOMPARE(suite.calls.size(), 6);

        Office::Batch sheets({{table, App::numbers}}, QString("CSV"));
        suite.script = [](const platform::FakeOfficeSuite::Call &call) {
            return QStringList{fixtures::write(call.folder + "/t-One.csv", "a\n"), fixtures::write(call.folder + "/t-Two.csv", "b\n")};
        };
        // The suite makes two files for this one source, so the output path becomes a folder
        // holding both.
        QVERIFY(sheets.exportFile(table, App::numbers, home.filePath("t.csv")));
        QCOMPARE(Office::made(home.filePath("t.csv")).size(), 2);
        // Still the single batch from above: the CSV export went to the suite as a call of its
        // own, although the table was in a batch.
        QCOMPARE(suite.batches.size(), 1);
    }

    void looksWhole_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("whole");
        // The end record of a zip archive without a comment is 22 bytes long: 4 for the signature
        // and 18 more. The docx row with it passes and the epub row without it fails, although
        // both begin like an archive.
        const QByteArray zipEnd = QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0');
        QTest::newRow("pdf") << "a.pdf" << QByteArray("%PDF-1.4\n...\n%%EOF\n") << true;
        QTest::newRow("pdf cut short") << "a.pdf" << QByteArray("%PDF-1.4\n1 0 obj") << false;
        // The end marker is there but the beginning is not a PDF's, so the end alone is not
        // enough. The upper-case extension still selects the PDF check.
        QTest::newRow("html named pdf") << "a.PDF" << QByteArray("<html>%%EOF") << false;
        QTest::newRow("docx") << "a.docx" << QByteArray("PK\x03\x04....") + zipEnd << true;
        QTest::newRow("epub cut short") << "a.epub" << QByteArray("PK\x03\x04....") << false;
        QTest::newRow("rtf") << "a.rtf" << QByteArray("{\\rtf1 x}") << true;
        QTest::newRow("rtf that is not") << "a.rtf" << QByteArray("hello") << false;
        // Plain text has no marks at its start or end that could be missing, so a single byte is
        // enough; an empty file is refused.
        QTest::newRow("text") << "a.txt" << QByteArray("x") << true;
        QTest::newRow("empty") << "a.txt" << QByteArray() << false;
    }
    void looksWhole()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, whole);
        // A fresh directory for each row, since several rows use the same file name.
        QTemporaryDir dir;
        QCOMPARE(Office::looksWhole(fixtures::write(dir.filePath(name), bytes)), whole);
    }

    // The sources of one run of the suite: no two whose outputs take one name.
    void runsKeepOutputNamesApart()
    {
        using platform::LibreOfficeBatch;
        // The numbers are indexes into the sources, and each source goes into the first run where
        // its output name is free. x and y (0, 1) open the first run; x.rtf (2) clashes and opens
        // the second; x.odt (3) clashes with both and opens the third; y.doc (4) fits into the
        // second. X.doc (5) differs from x by case and fits into the first.
        QCOMPARE(LibreOfficeBatch::runs({"/a/x.docx", "/a/y.docx", "/b/x.rtf", "/c/x.odt", "/c/y.doc", "/d/X.doc"}),
                 (QList<QList<qsizetype>>{{0, 1, 5}, {2, 4}, {3}}));
        // The office drops the last extension only.
        QCOMPARE(LibreOfficeBatch::runs({"/a/r.v1.docx", "/a/r.v1", "/a/r.docx"}), (QList<QList<qsizetype>>{{0, 1}, {2}}));
        // No sources give no runs at all, rather than one empty run.
        QCOMPARE(LibreOfficeBatch::runs({}), QList<QList<qsizetype>>());
    }

    void sheetsBecomeAFileOrAFolder()
    {
        TempHome home;
        platform::FakeOfficeSuite suite;
        platform::ScopedService<platform::OfficeSuite> guard(suite);
        const QString book = fixtures::write(home.filePath("book.tsv"), "a\tb\n");
        int sheets = 1;
        // The script holds the counter by reference, so raising it below changes what the same
        // script makes on the next export.
        suite.script = [&sheets](const platform::FakeOfficeSuite::Call &call) {
            QStringList made;
            for (int i = 1; i <= sheets; ++i)
                made << fixtures::write(call.folder + QStringLiteral("/book-Sheet%1.csv").arg(i), "a,b\n");
            return made;
        };
        QVERIFY(Office::exportFile(book, App::numbers, home.filePath("one.csv"), "CSV"));
        // A single sheet is placed as the file itself, under the exact name asked for, not as a
        // folder with one entry.
        QVERIFY(QFileInfo(home.filePath("one.csv")).isFile());
        // The fields of a .tsv are separated by tabs, so the call carries an import filter for
        // reading the source as well as the filter for writing.
        QCOMPARE(suite.calls.last().importFilter, QStringLiteral("CSV:9,34,76"));
        sheets = 2;
        QVERIFY(Office::exportFile(book, App::numbers, home.filePath("two.csv"), "CSV"));
        // With two sheets the same kind of request makes a folder named two.csv, and the files
        // inside keep the names the suite gave them.
        QCOMPARE(Office::made(home.filePath("two.csv")),
                 (QStringList{home.filePath("two.csv/book-Sheet1.csv"), home.filePath("two.csv/book-Sheet2.csv")}));
    }

    void slidesBecomeAPicturePerPage()
    {
        TempHome home;
        platform::FakeOfficeSuite suite;
        platform::ScopedService<platform::OfficeSuite> guard(suite);
        suite.script = [](const platform::FakeOfficeSuite::Call &call) {
            const QString pdf = call.folder + "/deck.pdf";
            // If the PDF cannot be written the script returns no files, so the export fails
            // instead of working on a path with nothing behind it.
            return fixtures::writePdf(pdf, {"one", "two", "three"}) ? QStringList{pdf} : QStringList{};
        };
        // The content does not matter, since the script makes the PDF without reading the source.
        const QString deck = fixtures::write(home.filePath("deck.pptx"), "x");
        const QString out = home.filePath("deck (slides)");
        QVERIFY(Office::exportFile(deck, App::keynote, out, "slide images", "{image format:PNG}"));
        const QStringList pictures = Office::made(out);
        // Page numbers start at 001 and have three digits, so sorting by name keeps the order of
        // the pages.
        QCOMPARE(pictures, (QStringList{out + "/deck.001.png", out + "/deck.002.png", out + "/deck.003.png"}));
        const QImage first(pictures.first());
        // The longer side is 1920 pixels whichever way the page lies, which is why the larger of
        // width and height is compared.
        QCOMPARE(qMax(first.width(), first.height()), 1920);
        // A PDF that is no PDF leaves no folder behind.
        suite.script = [](const platform::FakeOfficeSuite::Call &call) {
            return QStringList{fixtures::write(call.folder + "/deck.pdf", "broken")};
        };
        // The suite did return a file here, so the failure comes only when its pages are to be
        // drawn; by then the output folder must not have appeared.
        QVERIFY(!Office::exportFile(deck, App::keynote, home.filePath("broken"), "slide images", "{image format:PNG}"));
        QVERIFY(!QFileInfo::exists(home.filePath("broken")));
    }

    void slidesBecomeAMovie()
    {
        TempHome home;
        platform::FakeOfficeSuite suite;
        platform::ScopedService<platform::OfficeSuite> guard(suite);
        suite.script = [](const platform::FakeOfficeSuite::Call &call) {
            const QString pdf = call.folder + "/deck.pdf";
            return fixtures::writePdf(pdf, {"one", "two", "three"}) ? QStringList{pdf} : QStringList{};
        };
        const QString deck = fixtures::write(home.filePath("deck.key"), "x");
        // The drop reserved the name with an empty file: that one is taken.
        const QString movie = fixtures::write(home.filePath("deck.mov"), "");
        QVERIFY(Office::exportFile(deck, App::keynote, movie, "QuickTime movie"));
        const std::optional<fixtures::Probe> probe = fixtures::probe(movie, true);
        QVERIFY(probe);
        QCOMPARE(probe->videoCodec, QStringLiteral("h264"));
        // One frame for each page, not a run of repeated ones: the 15 s are split over three
        // frames, which makes 5 s for each slide.
        QCOMPARE(probe->frames, 3);
        QVERIFY2(qAbs(probe->duration - 15) < 0.1, qPrintable(QString::number(probe->duration)));
        // A file with something in it is never replaced.
        QVERIFY(!Office::exportFile(deck, App::keynote, movie, "QuickTime movie"));
        // Probed again because a refused export must also leave the existing movie as it was, not
        // just return false.
        QCOMPARE(fixtures::probe(movie, true)->frames, 3);
        // Neither the finished export nor the refused one may leave such a name beside the movie.
        // QDir::Hidden is needed because entryList otherwise skips names that begin with a dot.
        QVERIFY(QDir(home.path()).entryList({"*.sb-*"}, QDir::AllEntries | QDir::Hidden).isEmpty());
    }

    // One profile kept in the cache folder for every office: the first office holds it, one started beside it
    // works in a copy, the next one after it gets it back; our settings go back into it, the office's stay.
    void oneProfileKept()
    {
        QTemporaryDir cache;
        const QByteArray before = qgetenv("XDG_CACHE_HOME");
        // The kept profile is found below the cache folder, so this variable moves it into the
        // temporary directory. It holds for the whole process, hence the old value saved above.
        qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
        QTemporaryDir runs;
        {
            // The shared profile stays taken as long as this object lives. The inner block ends
            // that hold, so that the later take can get it. The folder passed in is for a private
            // copy, needed only when the shared one is taken.
            std::optional<platform::OfficeProfile> first = platform::OfficeProfile::take(runs.filePath("a"));
            QVERIFY(first && first->isShared());
            QCOMPARE(first->path(), cache.path() + "/ondrel/office/profile");
            QFile marker(first->path() + "/user/extensions.txt");
            QVERIFY(marker.open(QIODevice::WriteOnly));
            // Stands for what an office adds to its profile on first use. It is written before the
            // second take, so the copy must contain it.
            marker.write("set up once");
            marker.close();

            const std::optional<platform::OfficeProfile> beside = platform::OfficeProfile::take(runs.filePath("b"));
            QVERIFY(beside && !beside->isShared());
            QCOMPARE(beside->path(), runs.filePath("b"));
            QVERIFY(QFile::exists(runs.filePath("b/user/extensions.txt")));
        }
        // Both holders are gone by now, so this one gets the shared profile with the marker still
        // inside, not a fresh one.
        const std::optional<platform::OfficeProfile> next = platform::OfficeProfile::take(runs.filePath("c"));
        QVERIFY(next && next->isShared());
        QVERIFY(QFile::exists(next->path() + "/user/extensions.txt"));
        // When the shared profile is free, the folder passed in is not even created.
        QVERIFY(!QFileInfo::exists(runs.filePath("c")));

        // The office wrote its own settings and turned macros on again: ours go back, its own stay.
        const QString registry = next->path() + "/user/registrymodifications.xcu";
        QFile file(registry);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(file.readAll());
        file.close();
        // This is searched for as plain text, so the order of attributes and the spacing must be
        // exactly what the profile writes.
        const QString macros = QStringLiteral(
            "<item oor:path=\"/org.openoffice.Office.Common/Security/Scripting\"><prop oor:name=\"DisableMacrosExecution\" "
            "oor:op=\"fuse\"><value>true</value></prop></item>");
        // Must hold before the replacement: replace() does nothing when the text is not found, and
        // the check after settling would then pass without having tested anything.
        QVERIFY(text.contains(macros));
        text.replace(macros, QStringLiteral("<item oor:path=\"/org.openoffice.Office.Common/Misc\"><prop oor:name=\"FirstRun\" "
                                            "oor:op=\"fuse\"><value>false</value></prop></item>"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
        file.close();
        // Settling works on the file in place while the profile is still held by this test.
        QVERIFY(platform::OfficeProfile::settle(next->path()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString settled = QString::fromUtf8(file.readAll());
        QVERIFY(settled.contains(macros));
        QVERIFY(settled.contains(QStringLiteral("FirstRun")));
        // This setting was still in the file when it was settled again, so a count of one shows
        // that settings are not simply appended each time.
        QCOMPARE(settled.count(QStringLiteral("ooInetProxyType")), 1);
        qputenv("XDG_CACHE_HOME", before);
    }

    void libreOfficeArguments()
    {
        // The profile is passed as a file URL, while the document to open stays a plain path. The
        // second argument ends up as the pipe's name inside --accept.
        QCOMPARE(platform::LibreOfficeSuite::serverArguments("file:///p/profile", "ondrel-1", "/p/open.txt"),
                 (QStringList{"-env:UserInstallation=file:///p/profile", "--headless", "--invisible", "--norestore",
                              "--nologo", "--nolockcheck", "--accept=pipe,name=ondrel-1;urp;", "/p/open.txt"}));
        // Each source is one list element, so the blank in "-a b.docx" needs no quoting, and the
        // full path keeps the leading dash of the name from looking like an option.
        QCOMPARE(platform::LibreOfficeSuite::conversionArguments("file:///p/profile", "pdf", "/out", {"/in/-a b.docx", "/in/c.rtf"}),
                 (QStringList{"-env:UserInstallation=file:///p/profile", "--headless", "--norestore", "--convert-to",
                              "pdf", "--outdir", "/out", "/in/-a b.docx", "/in/c.rtf"}));
        // An import filter adds one argument before --convert-to; without one, as above, the
        // argument is left out entirely and not passed empty.
        QCOMPARE(platform::LibreOfficeSuite::conversionArguments("file:///p", "pdf", "/out", {"/in/t.tsv"}, "CSV:9,34,76"),
                 (QStringList{"-env:UserInstallation=file:///p", "--headless", "--norestore", "--infilter=CSV:9,34,76",
                              "--convert-to", "pdf", "--outdir", "/out", "/in/t.tsv"}));
    }

    // Installed means: "soffice" on the PATH leads to a program folder with the office and the module's library.
    void libreOfficeModules()
    {
        TempHome home;
        const QByteArray path = qgetenv("PATH");
        const QString program = home.filePath("office/program");
        QDir().mkpath(program);
        QDir().mkpath(home.filePath("bin"));
        fixtures::write(program + "/soffice", "#!/bin/sh\n");
        fixtures::write(program + "/soffice.bin", "");
        // A search of the PATH passes over files that are not executable, so the bare files
        // written above need the permission.
        QFile::setPermissions(program + "/soffice", QFile::ReadOwner | QFile::ExeOwner);
        QFile::setPermissions(program + "/soffice.bin", QFile::ReadOwner | QFile::ExeOwner);
        // Only this module's library is put beside the program, which is why writer must be found
        // and calc must not.
        fixtures::write(program + "/libswlo.so", "");
        // The bin folder holds nothing but the link, so the libraries can be found only by
        // following it to the program folder.
        QFile::link(program + "/soffice", home.filePath("bin/soffice"));
        qputenv("PATH", home.filePath("bin").toUtf8());
        platform::LibreOfficeSuite suite;
        // The answers are stored and checked only after PATH is back: a failing QVERIFY returns at
        // once and would leave the changed PATH to the tests that follow.
        const bool writer = suite.installed(platform::OfficeSuite::Module::writer);
        const bool calc = suite.installed(platform::OfficeSuite::Module::calc);
        qputenv("PATH", home.filePath("nowhere").toUtf8());
        // The same object is asked again after PATH has changed, so the earlier yes must not be
        // remembered.
        const bool none = suite.installed(platform::OfficeSuite::Module::writer);
        qputenv("PATH", path);
        QVERIFY(writer);
        QVERIFY(!calc);
        QVERIFY(!none);
    }
};

ONDREL_TEST(OfficeTest)
#include "tst_office.moc"
