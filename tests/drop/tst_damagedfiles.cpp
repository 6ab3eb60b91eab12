// Damaged and hostile files, each dropped on every action the ring offers for it, through the real
// drop-action child: it never crashes or hangs, accounts for the file (saved or failed), and leaves nothing
// but whole outputs behind. Then the faults around the files: inputs that are no regular files, a disk that
// fills up, the outputs' modes, and a child killed or stopped while its converter runs.
#include "drop/availability.h"
#include "dropfixtures.h"
#include "mediafixtures.h"
#include "platform/paths.h"
#include "temphome.h"
#include "testrunner.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace dropfixtures;

class DamagedFilesTest final : public QObject {
    Q_OBJECT

    fixtures::Files m_media;
    QString m_dir;

    QString path(const QString &name) const { return m_dir + QLatin1Char('/') + name; }

private slots:
    void initTestCase() { m_dir = m_media.dir().path(); }

    void everyOfferedAction_data()
    {
        QTest::addColumn<QString>("file");
        // Damaged files are expected to fail; a few may still be read (a PDF whose table is rebuilt), and
        // then they are converted as any other.
        QTest::addColumn<bool>("mustFail");
        // Actions that must fail on the file even where others may read it.
        QTest::addColumn<QStringList>("refusedBy");
        const QString photo = writeImage(path("whole.jpg"), quarters(800, 600), "jpeg");
        const QString png = writeImage(path("whole.png"), quarters(800, 600), "png");
        const QString heic = writeImage(path("whole.heic"), quarters(256, 256), "heic");
        QTest::newRow("truncated JPEG") << truncated(photo, path("cut.jpg"), 0.3) << false << QStringList();
        QTest::newRow("truncated PNG") << truncated(png, path("cut.png"), 0.3) << false << QStringList();
        QTest::newRow("truncated HEIC") << truncated(heic, path("cut.heic"), 0.5) << true << QStringList();
        QTest::newRow("100,000 pixels square") << hugePng(path("huge.png")) << true << QStringList();
        QTest::newRow("broken xref") << brokenXrefPdf(path("xref.pdf")) << false << QStringList();
        const QString pdf = writePdf(path("plain.pdf"), {QStringLiteral("Secret words")});
        QTest::newRow("encrypted PDF") << encryptPdf(pdf, path("locked.pdf")) << true << QStringList();
        QTest::newRow("zip bomb") << zipBomb(path("bomb.epub"), 64LL << 20) << true << QStringList();
        QTest::newRow("broken video index") << m_media.get("truncated.mp4") << false << QStringList();
        QFile empty(path("silence.m4a"));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        QTest::newRow("zero-length audio") << path("silence.m4a") << true << QStringList();
        QFile notZip(path("letter.docx"));
        QVERIFY(notZip.open(QIODevice::WriteOnly) && notZip.write("This is not a zip archive at all.\n") > 0);
        notZip.close();
        QTest::newRow("DOCX that is not a zip") << path("letter.docx") << false << QStringList();
        // Bombs: a few hundred bytes claiming 4.3 gigapixels; a page that inflates to more drawing
        // instructions than any reader is given time for; nesting that costs a reader minutes; a chapter no
        // book has. Each is refused or read in seconds, never after minutes or gigabytes.
        QTest::newRow("JPEG claiming 65500 x 65500") << jpegClaiming(path("claims.jpg"), 65500, 65500) << true << QStringList();
        QTest::newRow("PDF of 96 MiB of drawing") << pdfBomb(path("drawing.pdf"), qint64(96) << 20) << false << QStringList{"copyText", "pagesToImages", "pagesToJPEG", "toText"};
        QTest::newRow("HTML nested 100,000 deep") << htmlBomb(path("nested.html"), 100000) << false << QStringList();
        QTest::newRow("EPUB with a 20 MiB chapter") << epubWithChapter(path("chapter.epub"), qint64(20) << 20) << true << QStringList();
    }
    void everyOfferedAction()
    {
        QFETCH(QString, file);
        QFETCH(bool, mustFail);
        QFETCH(QStringList, refusedBy);
        QVERIFY(!file.isEmpty());
        const QList<DropAction> offered = Availability::available({QUrl::fromLocalFile(file)});
        QVERIFY(!offered.isEmpty());
        for (const DropAction action : offered) {
            if (action.isWindowed())
                continue;
            const QTemporaryDir into;
            const Run run = runChild(action.rawValue(), {file}, into.path());
            const QString what = action.rawValue() + QStringLiteral(" on ") + QFileInfo(file).fileName();
            QVERIFY2(!run.timedOut && !run.crashed, qPrintable(what));
            QVERIFY2(run.problem.isEmpty(), qPrintable(what + QStringLiteral(": ") + run.problem));
            const bool succeeded = !run.outcome.saved.isEmpty() || run.outcome.copiedText;
            // Zipping and removing the location copy the bytes as they are, whatever they hold.
            const bool readsThePicture = action != DropAction::zip && action != DropAction::withoutLocation;
            if ((mustFail && readsThePicture) || refusedBy.contains(action.rawValue()))
                QVERIFY2(!succeeded, qPrintable(what));
            if (!succeeded) {
                QVERIFY2(run.outcome.failed == QStringList{file} || run.outcome.skipped == QStringList{file}, qPrintable(what));
                QVERIFY2(run.exitCode == 1, qPrintable(what));
            }
            // Nothing but the outputs it names: no claimed names, no half-written files.
            QStringList left;
            for (const QString &name : listing(into.path()))
                left << into.path() + QLatin1Char('/') + name;
            QStringList saved;
            for (const QString &output : run.outcome.saved)
                saved << (output.startsWith(into.path() + QLatin1Char('/')) ? into.path() + QLatin1Char('/') + output.mid(into.path().size() + 1).section(QLatin1Char('/'), 0, 0) : output);
            saved.removeDuplicates();
            saved.sort();
            QVERIFY2(left == saved, qPrintable(what + QStringLiteral(": ") + left.join(QStringLiteral(", "))));
        }
    }

    // A FIFO, a socket or a device is no input: the first read of a FIFO would wait for a writer for good.
    void onlyRegularFilesAreRead_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("action");
        QTest::newRow("sound") << QStringLiteral("song.wav") << QStringLiteral("toFLAC");
        QTest::newRow("picture") << QStringLiteral("photo.png") << QStringLiteral("toJPEG");
        QTest::newRow("document") << QStringLiteral("notes.html") << QStringLiteral("toPDF");
    }
    void onlyRegularFilesAreRead()
    {
        QFETCH(QString, name);
        QFETCH(QString, action);
        const QTemporaryDir dir;
        const QString fifo = dir.filePath(name);
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        const QTemporaryDir into;
        const Run run = runChild(action, {fifo}, into.path(), 60000);
        QVERIFY(!run.timedOut && !run.crashed);
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.outcome.failed, QStringList{fifo});
        QCOMPARE(listing(into.path()), QStringList());
    }

    // A disk that fills up is a failed file, never a saved one, and nothing cut short or claimed is left: the
    // child writes onto a small file system of its own (where this test may mount one), else under a
    // file-size limit, which fails the write as a full disk does. So does an input without a single sample,
    // which would give an output that holds nothing.
    void aFullDiskFailsTheFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("action");
        QTest::addColumn<qint64>("limit");
        const QString noise = path("noise.wav");
        QVERIFY(fixtures::ffmpeg({"-f", "lavfi", "-i", "anoisesrc=d=60:c=white:r=44100", "-ac", "1", "-c:a", "pcm_s16le", noise}));
        QTest::newRow("AIFF of a minute") << noise << QStringLiteral("toAIFF") << qint64(5) * 1000 * 1000;
        QTest::newRow("FLAC of a minute") << noise << QStringLiteral("toFLAC") << qint64(1000) * 1000;
        QTest::newRow("M4A of a minute") << noise << QStringLiteral("toM4A") << qint64(200) * 1000;
        QImage grain(3000, 2000, QImage::Format_RGB32);
        QRandomGenerator random(3);
        for (int y = 0; y < grain.height(); ++y)
            for (int x = 0; x < grain.width(); ++x)
                grain.setPixel(x, y, random.generate());
        QTest::newRow("JPEG of a grainy picture") << writeImage(path("grain.png"), grain, "png") << QStringLiteral("toJPEG")
                                                  << qint64(500) * 1000;
        const QString empty = path("empty.wav");
        QVERIFY(fixtures::ffmpeg({"-f", "lavfi", "-i", "anullsrc=r=44100:cl=mono", "-t", "0", "-c:a", "pcm_s16le", empty}));
        QTest::newRow("FLAC of no samples") << empty << QStringLiteral("toFLAC") << qint64(0);
    }
    void aFullDiskFailsTheFile()
    {
        QFETCH(QString, file);
        QFETCH(QString, action);
        QFETCH(qint64, limit);
        const QTemporaryDir into;
        const bool disk = limit > 0 && mountSmallDisk(into.path(), limit);
        const std::unique_ptr<const QTemporaryDir, void (*)(const QTemporaryDir *)> unmount(
            disk ? &into : nullptr, [](const QTemporaryDir *mounted) { ::umount2(QFile::encodeName(mounted->path()).constData(), MNT_DETACH); });
        const Run run = runChild(action, {file}, into.path(), 120000, QString(), [limit, disk] {
            if (limit > 0 && !disk) {
                // Past the limit a write fails with EFBIG, as it fails with ENOSPC on a full disk, instead of
                // the signal ending the process.
                ::signal(SIGXFSZ, SIG_IGN);
                const rlimit size{rlim_t(limit), rlim_t(limit)};
                ::setrlimit(RLIMIT_FSIZE, &size);
            }
        });
        QVERIFY(!run.timedOut && !run.crashed);
        QCOMPARE(run.outcome.saved, QStringList());
        QCOMPARE(run.outcome.failed, QStringList{file});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(listing(into.path()), QStringList());
    }

    // A file without a single sample of sound: every action whose output is sound fails it for the one reason,
    // whichever converter would have written it, and saves nothing (no file of headers alone, no claimed name).
    void aFileWithoutSoundFailsEveryAction_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("action");
        const QString empty = path("no samples.wav");
        QVERIFY(fixtures::ffmpeg({"-f", "lavfi", "-i", "anullsrc=r=44100:cl=stereo", "-t", "0", "-c:a", "pcm_s16le", empty}));
        for (const char *action : {"toM4A", "toAIFF", "toFLAC", "toMP3", "toOGG", "toOpus", "toWMA", "audioSmaller", "normalize", "toMono"})
            QTest::newRow(action) << empty << QString::fromLatin1(action);
        // A film without a sound track, for the actions that take a film's sound.
        for (const char *action : {"toM4A", "toMP3"})
            QTest::newRow(qPrintable(QStringLiteral("%1 of a mute film").arg(QString::fromLatin1(action)))) << m_media.get("mute.mp4") << QString::fromLatin1(action);
    }
    void aFileWithoutSoundFailsEveryAction()
    {
        QFETCH(QString, file);
        QFETCH(QString, action);
        QVERIFY(Availability::available({QUrl::fromLocalFile(file)}).contains(*DropAction::fromRaw(action)));
        const QTemporaryDir into;
        const Run run = runChild(action, {file}, into.path());
        QVERIFY(!run.timedOut && !run.crashed);
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.outcome.saved, QStringList());
        QCOMPARE(run.outcome.failed, QStringList{file});
        QCOMPARE(run.outcome.why, QStringLiteral("there is no sound in %1 to convert").arg(QFileInfo(file).fileName()));
        QVERIFY(run.problem.isEmpty());
        QCOMPARE(listing(into.path()), QStringList());
    }

    // Outputs get the mode a new file gets from the user's umask, whatever private mode they were written in.
    void outputsFollowTheUmask_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("umask");
        QTest::addColumn<int>("mode");
        const QString png = writeImage(path("mode.png"), quarters(64, 48), "png");
        QTest::newRow("JPEG, shared") << QStringLiteral("toJPEG") << png << 022 << 0644;
        QTest::newRow("JPEG, group") << QStringLiteral("toJPEG") << png << 002 << 0664;
        QTest::newRow("JPEG, private") << QStringLiteral("toJPEG") << png << 077 << 0600;
        QTest::newRow("FLAC, shared") << QStringLiteral("toFLAC") << m_media.get("tone.m4a") << 022 << 0644;
    }
    void outputsFollowTheUmask()
    {
        QFETCH(QString, action);
        QFETCH(QString, file);
        QFETCH(int, umask);
        QFETCH(int, mode);
        const QTemporaryDir into;
        const Run run = runChild(action, {file}, into.path(), 120000, QString(), [umask] { ::umask(mode_t(umask)); });
        QCOMPARE(run.outcome.saved.size(), 1);
        struct stat made {};
        QVERIFY(::stat(QFile::encodeName(run.outcome.saved.first()).constData(), &made) == 0);
        QCOMPARE(int(made.st_mode & 0777), mode);
    }

    // A child killed outright (kill -9) takes its converter with it, and what it left (the claimed name, the
    // file it was writing, its working files) is tidied by the next child.
    void aKilledChildLeavesNothingBehind()
    {
        TempHome home;
        const QTemporaryDir into;
        Converting work(longFilm(), into.path());
        QVERIFY(work.started());
        QVERIFY(::kill(pid_t(work.child.processId()), SIGKILL) == 0);
        QVERIFY(work.child.waitForFinished(30000));
        QTRY_VERIFY_WITH_TIMEOUT(!isRunning(work.converter), 30000);
        QVERIFY(!listing(into.path()).isEmpty());
        QVERIFY(!workFolders().isEmpty());

        // The next child, whatever its drop, tidies first.
        const QTemporaryDir other;
        const Run next = runChild(QStringLiteral("zip"), {m_media.get("tone.m4a")}, other.path());
        QCOMPARE(next.exitCode, 0);
        QCOMPARE(listing(into.path()), QStringList());
        QCOMPARE(workFolders(), QStringList());
    }

    // SIGTERM while the converter program converts: the stop ends it, removes the output, and the child exits
    // with 15.
    void aStopEndsTheConverter()
    {
        const QTemporaryDir into;
        Converting work(longFilm(), into.path());
        QVERIFY(work.started());
        QVERIFY(::kill(pid_t(work.child.processId()), SIGTERM) == 0);
        QVERIFY(work.child.waitForFinished(30000));
        QCOMPARE(work.child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(work.child.exitCode(), 15);
        QTRY_VERIFY_WITH_TIMEOUT(!isRunning(work.converter), 30000);
        QCOMPARE(listing(into.path()), QStringList());
    }

private:
    // A file system of `bytes` mounted on `folder` in this test's own mount namespace (made private first, so
    // that nothing of it reaches the machine's); false where this process may not mount.
    static bool mountSmallDisk(const QString &folder, qint64 bytes)
    {
        static const bool own = ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        const QByteArray options = "size=" + QByteArray::number(bytes);
        return own && ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) == 0;
    }

    // A film the converter takes a while over.
    QString longFilm()
    {
        const QString film = path("converting.mp4");
        if (!QFile::exists(film))
            fixtures::ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=30:duration=60", "-c:v", "libx264",
                              "-preset", "ultrafast", "-pix_fmt", "yuv420p", film});
        return film;
    }

    // A drop-action child converting a film to WebM through the converter program, caught once the
    // converter writes.
    struct Converting {
        QProcess child;
        qint64 converter = -1;
        Converting(const QString &film, const QString &into)
        {
            child.setStandardErrorFile(QProcess::nullDevice());
            child.setStandardOutputFile(QProcess::nullDevice());
            child.start(childProgram(), childArguments(QStringLiteral("toWebM"), {film}, into));
            QDeadlineTimer deadline(60000);
            while (!deadline.hasExpired() && converter < 0) {
                if (!fixtures::entries(into, {}).filter(QStringLiteral(".sb-")).isEmpty())
                    converter = childOf(child.processId(), "ffmpeg");
                if (converter < 0)
                    child.waitForFinished(100);
            }
        }
        ~Converting()
        {
            child.kill();
            child.waitForFinished();
        }
        bool started() const { return converter > 0 && child.state() == QProcess::Running; }
    };

    // A child process of `parent` running `name`, from the kernel's process table; -1 when there is none.
    static qint64 childOf(qint64 parent, const QByteArray &name)
    {
        for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            const QByteArray line = stat.readAll();
            const qsizetype open = line.indexOf('('), close = line.lastIndexOf(')');
            if (open < 0 || close < open)
                continue;
            const QList<QByteArray> rest = line.mid(close + 2).split(' ');
            if (line.mid(open + 1, close - open - 1) == name && rest.size() > 1 && rest[1].toLongLong() == parent)
                return entry.toLongLong();
        }
        return -1;
    }

    // Whether the process lives (one that has ended but is not yet reaped by its new parent does not).
    static bool isRunning(qint64 pid)
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        const QByteArray line = stat.readAll();
        const qsizetype close = line.lastIndexOf(')');
        return close > 0 && close + 2 < line.size() && line[close + 2] != 'Z' && line[close + 2] != 'X';
    }

    // The work folders of the children in this home's private temporary folder.
    static QStringList workFolders()
    {
        return QDir(platform::paths::privateTemp()).entryList({QStringLiteral("work-*")}, QDir::Dirs);
    }
};

ONDREL_TEST(DamagedFilesTest)
#include "tst_damagedfiles.moc"
