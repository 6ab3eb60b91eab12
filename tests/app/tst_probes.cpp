// The probes' report formats and the failed write that ends with status 1; the tile pictures of the drop
// actions written for a few kinds of drop.
#include "app/probes.h"
#include "app/probereport.h"
#include "drop/actiontiles.h"
#include "drop/availability.h"

#include "testrunner.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A few real files of the kinds a user drags: a picture, a PDF, a film (by its name) and a file nothing fits.
QString makeFile(const QDir &dir, const QString &name)
{
    const QString path = dir.filePath(name);
    if (name.endsWith(QLatin1String(".png")) || name.endsWith(QLatin1String(".jpg"))) {
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        picture.save(path);
    } else if (name.endsWith(QLatin1String(".pdf"))) {
        QPdfWriter pdf(path);
        QPainter page(&pdf);
        page.drawText(100, 100, QStringLiteral("Page"));
    } else {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("plain words\n");
    }
    return path;
}

// The names the probe must have written for its lines "group: raw raw…".
QStringList expectedPictures(const QStringList &lines)
{
    QStringList names;
    for (const QString &line : lines) {
        const QString group = line.section(QStringLiteral(": "), 0, 0);
        const QStringList raws = line.section(QStringLiteral(": "), 1).split(QLatin1Char(' '));
        for (const QLatin1String look : {QLatin1String("light"), QLatin1String("dark")}) {
            names << QStringLiteral("slot-%1-%2.png").arg(group, look);
            for (const QString &raw : raws)
                names << raw + QLatin1Char('-') + look + QStringLiteral(".png");
        }
    }
    names.sort();
    return names;
}

} // namespace

class ProbesTest final : public QObject {
    Q_OBJECT

private slots:
    void menuDump()
    {
        MenuItem minimized = MenuItem::command(QStringLiteral("Draft"), [] {});
        minimized.state = MenuItem::State::mixed;
        MenuItem current = MenuItem::command(QStringLiteral("Notes"), [] {});
        current.state = MenuItem::State::on;
        MenuItem alternate = MenuItem::command(QStringLiteral("Quit All"), [] {});
        alternate.isAlternate = true;
        const QList<MenuItem> menu{current, minimized, MenuItem::separator(),
                                   MenuItem::submenu(QStringLiteral("Options"), {MenuItem::command(QStringLiteral("Keep"), [] {})}),
                                   alternate};
        QCOMPARE(Probes::dumpMenu(menu), QStringList({"  ✓ Notes", "  ◆ Draft", "  ────", "    Options ▸",
                                                      "          Keep", "  ⌥ Quit All"}));
    }

    void displays()
    {
        const QList<Desktops::Display> displays{{QStringLiteral("screen"), 2, {{1, {}}, {2, {}}, {3, 77}}}};
        const auto name = [](qint32 pid) { return pid == 77 ? QStringLiteral("Player") : QString(); };
        QCOMPARE(Probes::displayListing(displays, name),
                 QStringList({"display screen", "  1. Desktop [id 1]", "  2. Desktop [id 2] ← current",
                              "  3. Player [id 3]"}));
        const QList<Desktops::Display> nameless{{QStringLiteral("s"), 0, {{5, 12}}}};
        QCOMPARE(Probes::displayListing(nameless, name).last(), QStringLiteral("  1. full screen 12 [id 5]"));
    }

    void badges()
    {
        QCOMPARE(Probes::badgeReport(true, {{"/b/mail.desktop", "3"}, {"/a/chat.desktop", "•"}}),
                 QStringList({"Accessibility: true", "Badges: 2", "/a/chat.desktop: •", "/b/mail.desktop: 3"}));
        QCOMPARE(Probes::badgeReport(false, {}), QStringList({"Accessibility: false", "Badges: 0"}));
    }

    void quotedTitles()
    {
        QCOMPARE(Probes::quotedList({}), QStringLiteral("[]"));
        QCOMPARE(Probes::quotedList({"New Window", "New \"Tab\" \\ 2"}),
                 QStringLiteral("[\"New Window\", \"New \\\"Tab\\\" \\\\ 2\"]"));
    }

    void reportFiles()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("r.txt"));
        QVERIFY(ProbeReport::write(path, {"a", "b"}));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("a\nb"));
        QVERIFY(ProbeReport::write(path, {"a"}, true));
        QVERIFY(!ProbeReport::write(dir.filePath(QStringLiteral("missing/r.txt")), {"a"}));
    }

    void tileImagesPerKindOfDrop_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<QString>("offered");    // an action the drop must offer
        QTest::addColumn<QString>("notOffered"); // one it must not
        QTest::newRow("a picture") << QStringList{"photo.png"} << QStringList{"convert", "tools"} << "toJPEG" << "toPNG";
        QTest::newRow("three pictures") << QStringList{"a.png", "b.jpg", "c.png"} << QStringList{"convert", "tools"}
                                        << "imagesToPDF" << "toMP4";
        QTest::newRow("a PDF") << QStringList{"paper.pdf"} << QStringList{"convert", "tools"} << "pagesToJPEG" << "toPNG";
        QTest::newRow("a film") << QStringList{"clip.mp4"} << QStringList{"convert", "tools"} << "toMOV" << "toMP4";
        QTest::newRow("any other file") << QStringList{"notes.qqq"} << QStringList{"tools"} << "zip" << "toPDF";
    }

    // One line per group with actions, and exactly the light and dark pictures those lines name, each a
    // 256-pixel tile with its plate drawn.
    void tileImagesPerKindOfDrop()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, groups);
        QFETCH(QString, offered);
        QFETCH(QString, notOffered);
        QTemporaryDir dir;
        QList<QUrl> files;
        for (const QString &name : std::as_const(names))
            files << QUrl::fromLocalFile(makeFile(QDir(dir.path()), name));
        const QString folder = dir.filePath(QStringLiteral("tiles/deeper"));
        bool failed = true;
        const QStringList lines = Probes::writeTileImages(folder, files, Availability::available(files), &failed);
        QVERIFY(!failed);
        QVERIFY(QFileInfo(folder).isDir());
        QStringList shown;
        for (const QString &line : lines)
            shown << line.section(QStringLiteral(": "), 0, 0);
        QCOMPARE(shown, groups);
        const QStringList all = lines.join(QLatin1Char(' ')).split(QLatin1Char(' '));
        QVERIFY2(all.contains(offered), qPrintable(lines.join(QLatin1String(" | "))));
        QVERIFY(!all.contains(notOffered));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name), expectedPictures(lines));
        for (const QString &name : QDir(folder).entryList(QDir::Files)) {
            const QImage picture(QDir(folder).filePath(name));
            QCOMPARE(picture.size(), QSize(256, 256));
            QCOMPARE(picture.pixelColor(0, 0).alpha(), 0);       // outside the plate
            QVERIFY(picture.pixelColor(128, 40).alpha() > 40);  // the plate
        }
    }

    // Files no action fits: no line, no picture, only the folder.
    void tileImagesForNoAction()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("none"));
        const QList<QUrl> web{QUrl(QStringLiteral("https://example.com/a.png"))};
        bool failed = true;
        QCOMPARE(Probes::writeTileImages(folder, web, Availability::available(web), &failed), QStringList());
        QVERIFY(!failed);
        QVERIFY(QFileInfo(folder).isDir());
        QVERIFY(QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }

    // The pictures are the ring's tiles: the group slot shows the files' one extension, light and dark
    // differ, and what is read back is what was drawn.
    void tileImagesAreTheTiles()
    {
        QTemporaryDir dir;
        const QList<QUrl> files{QUrl::fromLocalFile(makeFile(QDir(dir.path()), QStringLiteral("photo.png")))};
        Probes::writeTileImages(dir.path(), files, {DropAction::toJPEG, DropAction::zip});
        const auto read = [&](const QString &name) {
            return QImage(dir.filePath(name)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        };
        QCOMPARE(read("toJPEG-dark.png"), ActionTiles::icon(DropAction::toJPEG, true, 256));
        QCOMPARE(read("slot-convert-light.png"), ActionTiles::groupImage(DropAction::Group::convert, false, files, 256));
        QCOMPARE(read("slot-tools-dark.png"), ActionTiles::groupImage(DropAction::Group::tools, true, files, 256));
        QVERIFY(read("zip-light.png") != read("zip-dark.png"));
    }

    // A picture already at a name is replaced; a link there is replaced, never written through; a name that
    // cannot be written is skipped, the others still written, and the failure told; so is a folder that
    // cannot be made.
    void tileImagesReplaceButStayInTheFolder()
    {
        QTemporaryDir dir;
        const QDir folder(dir.filePath(QStringLiteral("tiles")));
        QVERIFY(folder.mkpath(QStringLiteral(".")));
        QFile old(folder.filePath(QStringLiteral("slot-convert-light.png")));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an old picture");
        old.close();
        const QString outside = dir.filePath(QStringLiteral("mine.png"));
        QFile mine(outside);
        QVERIFY(mine.open(QIODevice::WriteOnly));
        mine.write("the user's own");
        mine.close();
        QVERIFY(QFile::link(outside, folder.filePath(QStringLiteral("toJPEG-light.png"))));
        QVERIFY(folder.mkdir(QStringLiteral("toJPEG-dark.png")));

        const QList<QUrl> files{QUrl::fromLocalFile(makeFile(QDir(dir.path()), QStringLiteral("photo.png")))};
        bool failed = false;
        const QStringList lines = Probes::writeTileImages(folder.path(), files, {DropAction::toJPEG}, &failed);
        QCOMPARE(lines, QStringList{"convert: toJPEG"});
        QVERIFY(failed);
        QCOMPARE(QImage(folder.filePath(QStringLiteral("slot-convert-light.png"))).size(), QSize(256, 256));
        const QFileInfo link(folder.filePath(QStringLiteral("toJPEG-light.png")));
        QVERIFY(!link.isSymLink());
        QCOMPARE(QImage(link.filePath()).size(), QSize(256, 256));
        QVERIFY(mine.open(QIODevice::ReadOnly));
        QCOMPARE(mine.readAll(), QByteArray("the user's own"));
        QVERIFY(QFileInfo(folder.filePath(QStringLiteral("toJPEG-dark.png"))).isDir());
        QCOMPARE(QImage(folder.filePath(QStringLiteral("slot-convert-dark.png"))).size(), QSize(256, 256));
        QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden).size(), 3); // no pending file left behind

        // A folder that cannot be made (under a file): the lines all the same, and the failure told.
        failed = false;
        const QString blocked = folder.filePath(QStringLiteral("slot-convert-light.png/inside"));
        QCOMPARE(Probes::writeTileImages(blocked, files, {DropAction::toJPEG}, &failed), lines);
        QVERIFY(failed);
    }

    // The ring's own executable runs the probe: the lines on standard output and nothing else, status 0.
    void tileImagesFromTheCommandLine()
    {
        QTemporaryDir dir;
        const QString film = makeFile(QDir(dir.path()), QStringLiteral("clip.mp4"));
        const QString folder = dir.filePath(QStringLiteral("out"));
        QProcess probe;
        probe.start(QStringLiteral(ONDREL_BINARY), {QStringLiteral("--tile-images"), folder, film});
        QVERIFY(probe.waitForFinished(120000));
        QCOMPARE(probe.exitCode(), 0);
        const QList<QUrl> files{QUrl::fromLocalFile(film)};
        QTemporaryDir elsewhere;
        const QStringList expected = Probes::writeTileImages(elsewhere.path(), files, Availability::available(files));
        QCOMPARE(QString::fromUtf8(probe.readAllStandardOutput()), expected.join(QLatin1Char('\n')) + QLatin1Char('\n'));
        QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name), expectedPictures(expected));
    }
};

ONDREL_TEST(ProbesTest)
#include "tst_probes.moc"
