// The renderers as a person runs them: the executable's modes, their files, lines and exit statuses. The
// film is encoded in process and read back with ffprobe.
#include "temphome.h"
#include "testrunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// What one finished run left behind. A status of -1 stands for a run that did not exit by itself,
// so a crash can't pass for the exit status 1 that the refusal tests expect.
struct Run {
    int status = -1;
    QStringList lines;
    QString errors;
};

// Blocks until the process ends or the time is up. Empty parts are dropped from the output, so the
// newline after the last line adds no entry and tests can compare `lines` with an exact list.
Run runOndrel(const QStringList &arguments, int seconds = 300)
{
    QProcess p;
    p.start(QStringLiteral(ONDREL_RENDER_BINARY), arguments);
    if (!p.waitForFinished(seconds * 1000)) {
        p.kill();
        // Killing only sends the signal. This second wait lets QProcess see the process end, which
        // sets the exit status read below and keeps a running process from being destroyed with
        // `p`.
        p.waitForFinished();
    }
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    // An exit code means something only after a normal exit; a killed or crashed run gives -1
    // instead.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, out.split('\n', Qt::SkipEmptyParts),
            QString::fromUtf8(p.readAllStandardError())};
}

// Returns the bare values of the first video stream, one to a line, so "stream=width,height" gives
// "1920\n1080". Counting frames makes ffprobe decode the stream rather than rely on what the
// header says. If it prints nothing the result is empty, and the comparisons in film() fail.
QString probe(const QString &file, const QString &entry)
{
    QProcess p;
    p.start(QStringLiteral("ffprobe"), {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries", entry,
                                        "-of", "default=noprint_wrappers=1:nokey=1", file});
    p.waitForFinished(120000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

} // namespace

class DocsModesTest final : public QObject {
    Q_OBJECT

    TempHome m_home;
    // Shared by all the tests of this class, so each one uses file and folder names of its own. A
    // reused name would meet the refusal to overwrite.
    QTemporaryDir m_dir;

private slots:
    void shareImage()
    {
        const QString path = m_dir.filePath(QStringLiteral("share.png"));
        const Run r = runOndrel({QStringLiteral("--share-image"), path});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.lines, QStringList{QStringLiteral("wrote ") + path});
        // The reader takes the size from the file's header; an unreadable file gives an invalid
        // size and fails here.
        QCOMPARE(QImageReader(path).size(), QSize(1200, 630));
        // The parent folders don't exist, and a single picture's run is expected to fail rather
        // than create them.
        const Run failed = runOndrel({QStringLiteral("--share-image"), m_dir.filePath(QStringLiteral("no/folder/share.png"))});
        QCOMPARE(failed.status, 1);
        QVERIFY(failed.lines.isEmpty());
        QVERIFY(failed.errors.contains(QStringLiteral("could not write")));
    }

    // A renderer writes a new file with the mode the umask gives it; it never writes through a symbolic link
    // (dangling or not) and replaces a file that exists only when asked to, as a whole.
    void writesOnlyNewFilesUnlessAsked()
    {
        const QString fresh = m_dir.filePath(QStringLiteral("fresh.png"));
        QProcess p;
        // The modifier runs in the child before the executable starts, so the umask of the test
        // process stays as it was. runOndrel() has no place for it, hence the separate process.
        p.setChildProcessModifier([] { ::umask(027); });
        p.start(QStringLiteral(ONDREL_BINARY), {QStringLiteral("--share-image"), fresh});
        QVERIFY(p.waitForFinished(300000));
        QCOMPARE(p.exitCode(), 0);
        struct stat made {};
        QVERIFY(::stat(QFile::encodeName(fresh).constData(), &made) == 0);
        // 0666 without the bits of 027 is 0640. The mask 0777 strips the file type from the mode.
        QCOMPARE(int(made.st_mode & 0777), 0640);

        const QString mine = m_dir.filePath(QStringLiteral("mine.png"));
        QFile own(mine);
        QVERIFY(own.open(QIODevice::WriteOnly) && own.write("the user's") > 0);
        own.close();
        const Run kept = runOndrel({QStringLiteral("--share-image"), mine});
        QCOMPARE(kept.status, 1);
        QVERIFY(kept.errors.contains(QStringLiteral("--replace")));
        // The text written above is 10 bytes long, so this size shows that the refused run left
        // the file alone.
        QCOMPARE(QFileInfo(mine).size(), qint64(10));

        const QString link = m_dir.filePath(QStringLiteral("link.png"));
        QVERIFY(QFile::link(mine, link));
        const QString dangling = m_dir.filePath(QStringLiteral("dangling.png"));
        QVERIFY(QFile::link(m_dir.filePath(QStringLiteral("nowhere.png")), dangling));
        // With --replace given, an existing file is no longer a reason to refuse, so the link
        // itself must be what stops the run.
        for (const QString &path : {link, dangling}) {
            const Run refused = runOndrel({QStringLiteral("--share-image"), path, QStringLiteral("--replace")});
            QCOMPARE(refused.status, 1);
            QVERIFY(refused.errors.contains(QStringLiteral("symbolic link")));
        }
        // Writing through the first link would have changed this size; writing through the
        // dangling one would have created nowhere.png.
        QCOMPARE(QFileInfo(mine).size(), qint64(10));
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("nowhere.png"))));

        const Run replaced = runOndrel({QStringLiteral("--share-image"), mine, QStringLiteral("--replace")});
        QCOMPARE(replaced.status, 0);
        QCOMPARE(QImageReader(mine).size(), QSize(1200, 630));
        // Neither the refused runs nor the completed ones may leave such a file behind; hidden
        // names count too.
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("*.sb-*")}, QDir::Files | QDir::Hidden), QStringList());
    }

    void cover()
    {
        const QString path = m_dir.filePath(QStringLiteral("cover.jpg"));
        const Run r = runOndrel({QStringLiteral("--light"), QStringLiteral("--cover"), path});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.lines, QStringList{QStringLiteral("wrote ") + path});
        QCOMPARE(QImageReader(path).size(), QSize(1600, 900));
    }

    void wallpapers()
    {
        // The folder is not made here: the run has to create it.
        const QString folder = m_dir.filePath(QStringLiteral("walls"));
        const Run r = runOndrel({QStringLiteral("--wallpapers"), folder});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.lines, (QStringList{"wrote ondrel-light.jpg", "wrote ondrel-dark.jpg"}));
        QCOMPARE(QImageReader(QDir(folder).filePath(QStringLiteral("ondrel-dark.jpg"))).size(), QSize(5120, 3200));
    }

    void stills()
    {
        const QString folder = m_dir.filePath(QStringLiteral("stills"));
        QVERIFY(QDir().mkpath(folder));
        // The entry "x" and the empty one after the last comma are skipped without failing the
        // run.
        const Run r = runOndrel({QStringLiteral("--launch-video"), folder, QStringLiteral("--stills"), QStringLiteral("1.5,3,x,")});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.lines, (QStringList{"wrote still-01.50.png", "wrote still-03.00.png"}));
        QCOMPARE(QDir(folder).entryList(QDir::Files), (QStringList{"still-01.50.png", "still-03.00.png"}));
        QCOMPARE(QImageReader(QDir(folder).filePath(QStringLiteral("still-03.00.png"))).size(), QSize(1920, 1080));

        // The end card, made only when the film comes to it, covers the last seconds: the name white across
        // the middle, the backdrop dark on either side of it.
        const Run end = runOndrel({QStringLiteral("--launch-video"), folder, QStringLiteral("--stills"), QStringLiteral("15.5")});
        QCOMPARE(end.status, 0);
        const QImage card(QDir(folder).filePath(QStringLiteral("still-15.50.png")));
        // Row 560 counted from the bottom: 1080 - 1 - 560 = 519 in the image's top-down rows.
        const int row = card.height() - 1 - 560;
        int whiteInName = 0, darkBeside = 0;
        for (int x = 0; x < card.width(); ++x) {
            const int grey = qGray(card.pixel(x, row));
            // Each comparison adds 0 or 1. The name is looked for in the 220 columns around the
            // middle, 960.
            whiteInName += x >= 850 && x < 1070 && grey > 230;
            darkBeside += (x < 600 || x >= 1320) && grey < 90;
        }
        QVERIFY2(whiteInName > 20, qPrintable(QString::number(whiteInName)));
        // Columns 600 to 1319 are left out, 720 in all, so each of the other 1200 must be dark.
        QCOMPARE(darkBeside, card.width() - 720);

        const Run portrait = runOndrel({QStringLiteral("--portrait"), QStringLiteral("--launch-video"), folder,
                                     QStringLiteral("--stills"), QStringLiteral("12")});
        QCOMPARE(portrait.status, 0);
        QCOMPARE(QImageReader(QDir(folder).filePath(QStringLiteral("still-12.00.png"))).size(), QSize(1080, 1350));

        // No time that names a frame: nothing is written and no encoder starts.
        const Run none = runOndrel({QStringLiteral("--launch-video"), folder, QStringLiteral("--stills"), QStringLiteral("16,inf,-1")});
        QCOMPARE(none.status, 1);
        QVERIFY(none.lines.isEmpty());
        // The stills at 1.5, 3, 15.5 and 12 seconds from the runs above.
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 4);
    }

    // Stills of a film's name go beside it, named after it, and no film is made. Every still's name is asked
    // for first: one that is there already ends the run before any still is drawn.
    void stillsBesideAFilm()
    {
        const QString folder = m_dir.filePath(QStringLiteral("beside"));
        QVERIFY(QDir().mkpath(folder));
        const QString film = QDir(folder).filePath(QStringLiteral("out.mp4"));
        const Run r = runOndrel({QStringLiteral("--launch-video"), film, QStringLiteral("--stills"), QStringLiteral("1.5")});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.lines, QStringList{"wrote out still-01.50.png"});
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"out still-01.50.png"});

        // The still at 0.5 is free and comes first, yet it must not be written, because the one at
        // 1.5 exists.
        const Run refused = runOndrel({QStringLiteral("--launch-video"), film, QStringLiteral("--stills"), QStringLiteral("0.5,1.5")});
        QCOMPARE(refused.status, 1);
        QVERIFY(refused.lines.isEmpty());
        QVERIFY2(refused.errors.contains(QStringLiteral("out still-01.50.png: it exists")), qPrintable(refused.errors));
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"out still-01.50.png"});
    }

    void film()
    {
        const QString path = m_dir.filePath(QStringLiteral("film.mp4"));
        // Encoding the whole film takes far longer than a still, hence the longer limit.
        const Run r = runOndrel({QStringLiteral("--launch-video"), path}, 900);
        QCOMPARE(r.status, 0);
        QCOMPARE(r.lines.size(), 2);
        // One mark for each second begun, all on a single line; trimming removes the space after
        // the last.
        QCOMPARE(r.lines[0].trimmed(), QStringLiteral("0s 1s 2s 3s 4s 5s 6s 7s 8s 9s 10s 11s 12s 13s 14s 15s"));
        QCOMPARE(r.lines[1], QStringLiteral("wrote ") + path);
        // 16 seconds at 60 frames a second.
        QCOMPARE(probe(path, QStringLiteral("stream=nb_read_frames")), QStringLiteral("960"));
        QCOMPARE(probe(path, QStringLiteral("stream=width,height")), QStringLiteral("1920\n1080"));
        QCOMPARE(probe(path, QStringLiteral("stream=duration")).toDouble(), 16.0);
    }
};
ONDREL_TEST(DocsModesTest)

#include "tst_docsmodes.moc"
