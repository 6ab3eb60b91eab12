/*
 * Follows a conversion from the target's extension to the finished file: the arguments, the
 * command line, the reading of the converter's two outputs, the install of the converter and the
 * runs themselves. Installs download from a loopback server that lives on the test's thread, so
 * the blocking call goes through served(), which keeps the event loop turning. Runs use the
 * system's converter, or a small script put in its place where a test needs a certain behaviour. A
 * failure shows either as false from convert() or as a thrown Failure, with or without a Problem.
 * After failed runs and installs the folders are looked at too, since no partial output may stay.
 */
#include "convert/converteroutput.h"
#include "convert/converterpack.h"
#include "convert/formatpack.h"
#include "convert/media.h"
#include "backends/pack/packfiles.h"
#include "../ring/loopbackserver.h"
#include "mediafixtures.h"
#include "testrunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTest>

#include <sys/stat.h>
#include <zip.h>

#include <chrono>
#include <future>
#include <thread>

namespace {

struct Entry {
    QString name;
    QByteArray data;
    // An executable regular file unless a test says otherwise, so {"ffmpeg", script} is enough for
    // a working pack. Folders, links and files without the execute bit name their mode.
    mode_t mode = S_IFREG | 0755;
};

// libzip writes to a path, so the archive is made in a temporary folder and read back as bytes.
// The folder goes when the function returns.
QByteArray zipOf(const QList<Entry> &entries)
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath("pack.zip"));
    int error = 0;
    zip_t *zip = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    for (const Entry &entry : entries) {
        // The last 0 leaves the buffer with the caller: libzip neither copies nor frees it and
        // reads it as late as zip_close, so the entries must stay unchanged until then.
        zip_source_t *source = zip_source_buffer(zip, entry.data.constData(), zip_uint64_t(entry.data.size()), 0);
        const zip_int64_t index = zip_file_add(zip, entry.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        // Unix keeps the file mode in the upper 16 bits of a zip entry's external attributes: a
        // regular file with 0755 is 0x81ED, stored as 0x81ED0000. Without this the execute bit,
        // folder and link cases could not be told apart.
        zip_file_set_external_attributes(zip, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, zip_uint32_t(entry.mode) << 16);
    }
    // The archive reaches the disk only here, so the file may not be opened before.
    zip_close(zip);
    QFile file(dir.filePath("pack.zip"));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// PackFiles::hash takes a file name, so the bytes go through a file, closed first so that none of
// them is still in a buffer. The installs get their expected digest from the same function the
// pack code offers; digestOfNothing ties it to a known value.
QString sha256(const QByteArray &bytes)
{
    QTemporaryDir dir;
    QFile file(dir.filePath("b"));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    file.close();
    return *PackFiles::hash(file.fileName());
}

const QByteArray script = "#!/bin/sh\necho converter\n";

// Runs a blocking download on a thread of its own while this thread turns the loopback server's event loop;
// gives its result or throws what it threw.
template <typename Work>
auto served(Work work) -> decltype(work())
{
    // launch::async is needed: a deferred task never becomes ready under wait_for, and the loop
    // below would turn forever.
    auto done = std::async(std::launch::async, std::move(work));
    // The wait is at most 5 ms at a time, so the server on this thread answers soon after a
    // request comes in.
    while (done.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        QCoreApplication::processEvents();
    return done.get();
}

// A home, a temporary folder and a server for one install.
struct Install {
    QTemporaryDir dir;
    LoopbackServer server;
    QList<double> progress;

    ConverterPack::Setup setup(const QString &path, const QByteArray &archive)
    {
        ConverterPack::Setup setup;
        // Cleared so that a converter on the machine running the tests is not taken in place of
        // the download.
        setup.systemProgram.clear();
        setup.home = dir.filePath("home");
        setup.temporary = dir.filePath("tmp");
        setup.source = server.url(path.toLatin1());
        // Matches the archive that is passed in, so a test that wants a mismatch has to overwrite
        // it.
        setup.sha256 = sha256(archive);
        return setup;
    }
    // The callback adds to the list while this thread is inside served(), which does not touch it.
    // The tests read the list after the return, so it needs no lock.
    QString ensure(ConverterPack &pack)
    {
        return served([&] { return pack.ensure([this](double f) { progress << f; }); });
    }
    QStringList temporary() const { return fixtures::entries(dir.filePath("tmp")); }
    QStringList formats() const { return fixtures::entries(dir.filePath("home/Formats")); }
};

// A pack whose converter is a program of the test's own, written into `dir`.
std::unique_ptr<ConverterPack> packRunning(const QTemporaryDir &dir, const QByteArray &program)
{
    const QString converter = dir.filePath("converter");
    QFile file(converter);
    // A short write gives a null pointer, which the tests check before they use the pack.
    if (!file.open(QIODevice::WriteOnly) || file.write(program) != program.size())
        return {};
    // Closed before it is run: the bytes have to be on disk, and Linux refuses to execute a file
    // that is still open for writing.
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ConverterPack::Setup setup;
    setup.override = converter;
    return std::make_unique<ConverterPack>(setup);
}

// An empty result has two causes: nothing was thrown, or the Failure carried no Problem. Comparing
// with a certain Problem therefore proves both the throw and its kind. Exceptions of other types
// pass through.
std::optional<FormatPack::Problem> problemOf(const std::function<void()> &work)
{
    try {
        work();
    } catch (const FormatPack::Failure &failure) {
        return failure.problem();
    }
    return std::nullopt;
}

} // namespace

class FormatPackTest final : public QObject {
    Q_OBJECT

    fixtures::Files m_files;

private Q_SLOTS:
    void argumentTable_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QStringList>("arguments");
        // Shared by mov, mkv and any extension without a row of its own; mp4 adds one option to
        // it.
        const QStringList movie{"-c:v", "libx264", "-b:v", "6M", "-c:a", "aac", "-b:a", "192k"};
        // "-frames:v 1" ends the output after one picture, so a moving source still gives a still
        // image.
        QTest::newRow("webp") << "webp" << QStringList{"-c:v", "libwebp", "-quality", "90", "-compression_level", "6", "-frames:v", "1"};
        QTest::newRow("avif") << "avif" << QStringList{"-c:v", "libaom-av1", "-still-picture", "1", "-crf", "28", "-cpu-used", "6", "-pix_fmt", "yuv420p", "-frames:v", "1"};
        // "-vn" keeps pictures out of the sound formats; otherwise a film's video or a cover could
        // be carried along.
        QTest::newRow("mp3") << "mp3" << QStringList{"-vn", "-c:a", "libmp3lame", "-q:a", "2"};
        QTest::newRow("ogg") << "ogg" << QStringList{"-vn", "-c:a", "libvorbis", "-q:a", "5"};
        QTest::newRow("opus") << "opus" << QStringList{"-vn", "-c:a", "libopus", "-b:a", "128k"};
        QTest::newRow("wma") << "wma" << QStringList{"-vn", "-c:a", "wmav2", "-b:a", "192k"};
        QTest::newRow("m4a") << "m4a" << QStringList{"-vn", "-c:a", "aac", "-b:a", "192k"};
        QTest::newRow("wav") << "wav" << QStringList{"-vn", "-c:a", "pcm_s16le"};
        QTest::newRow("aiff") << "aiff" << QStringList{"-vn", "-c:a", "pcm_s16be"};
        QTest::newRow("flac") << "flac" << QStringList{"-vn", "-c:a", "flac"};
        // For VP9 a bit rate of 0 makes -crf a pure quality setting; with another rate that rate
        // would act as a ceiling.
        QTest::newRow("webm") << "webm" << QStringList{"-c:v", "libvpx-vp9", "-crf", "33", "-b:v", "0", "-deadline", "good", "-cpu-used", "4", "-row-mt", "1", "-c:a", "libopus", "-b:a", "128k"};
        QTest::newRow("avi") << "avi" << QStringList{"-c:v", "mpeg4", "-q:v", "3", "-vtag", "xvid", "-c:a", "libmp3lame", "-q:a", "3"};
        QTest::newRow("wmv") << "wmv" << QStringList{"-c:v", "wmv2", "-q:v", "3", "-c:a", "wmav2", "-b:a", "192k"};
        // faststart moves the index to the front of the file, so playback can begin before all of
        // it has arrived.
        QTest::newRow("mp4: fast start") << "mp4" << movie + QStringList{"-movflags", "+faststart"};
        QTest::newRow("mov") << "mov" << movie;
        QTest::newRow("mkv") << "mkv" << movie;
        // The lookup is case-sensitive: "MP3" misses the mp3 row and gets the film arguments, so
        // callers have to pass lower case.
        QTest::newRow("upper case is another text") << "MP3" << movie;
    }
    void argumentTable()
    {
        QFETCH(QString, extension);
        QFETCH(QStringList, arguments);
        QCOMPARE(FormatPack::arguments(extension), arguments);
    }

    // ffmpeg applies options to the next file named, so the encoder arguments must stand between
    // the input and the target. "-progress pipe:1" puts the progress lines on standard output and
    // leaves standard error to the messages. The target comes last, which the scripts in the tests
    // below rely on to find it. A path with a space stays one argument.
    void commandLineOrder()
    {
        QCOMPARE(FormatPack::commandLine("/in/a b.mov", "/out/-x.mp3", {"-vn", "-c:a", "libmp3lame"}),
                 (QStringList{"-hide_banner", "-nostdin", "-y", "-i", "/in/a b.mov", "-vn", "-c:a", "libmp3lame",
                              "-progress", "pipe:1", "-nostats", "/out/-x.mp3"}));
    }

    void notes()
    {
        QCOMPARE(FormatPack::note(FormatPack::Problem::offline),
                 QString("Couldn’t get the converter. Check your connection and try again."));
        QCOMPARE(FormatPack::note(FormatPack::Problem::damaged), QString("The converter didn’t download properly. Try again."));
        // A Failure made from a Problem takes its note as the message; one made from a text, such
        // as "disk", has no Problem.
        QCOMPARE(FormatPack::Failure(FormatPack::Problem::damaged).message(), FormatPack::note(FormatPack::Problem::damaged));
        QVERIFY(!FormatPack::Failure(QString("disk")).problem());
    }

    // The converter's two outputs, in pieces cut anywhere.
    void progressReading_data()
    {
        QTest::addColumn<QList<QByteArray>>("errors");
        QTest::addColumn<QList<QByteArray>>("output");
        QTest::addColumn<QList<double>>("fractions");
        QTest::addColumn<double>("seconds");
        // The fraction is the output time over the input's duration: 2,500,000 µs are 2.5 s, and
        // 2.5 of 10 gives 0.25.
        QTest::newRow("whole lines") << QList<QByteArray>{"Input #0\n  Duration: 00:00:10.00, start: 0\n"}
                                     << QList<QByteArray>{"frame=1\nout_time_us=2500000\nprogress=continue\n"}
                                     << QList<double>{0.25} << 10.0;
        // Cut inside the word and inside the number. 01:02:03.50 is 3600 + 120 + 3.5 = 3723.5
        // seconds.
        QTest::newRow("the duration split") << QList<QByteArray>{"  Dura", "tion: 01:02:0", "3.50, start\n"}
                                            << QList<QByteArray>{"out_time_us=3723500000\n"} << QList<double>{1.0}
                                            << 3723.5;
        // The first read holds no whole line and gives nothing. The second completes 1000000, 1 s
        // of 4, and keeps "out_t" for the third, which completes 2000000, 2 s of 4.
        QTest::newRow("a progress line split") << QList<QByteArray>{"Duration: 00:00:04.00,\n"}
                                               << QList<QByteArray>{"out_time_us=10", "00000\nout_t", "ime_us=2000000\n"}
                                               << QList<double>{0.25, 0.5} << 4.0;
        // 9 s of output for an input of 1 s would be 9; the fraction is held at 1.
        QTest::newRow("past the end: 1") << QList<QByteArray>{"Duration: 00:00:01.00\n"}
                                         << QList<QByteArray>{"out_time_us=9000000\n"} << QList<double>{1.0} << 1.0;
        // Both lines come in one read, which gives at most one fraction, and it does not fall
        // below 0.
        QTest::newRow("not a number, negative") << QList<QByteArray>{"Duration: 00:00:01.00\n"}
                                                << QList<QByteArray>{"out_time_us=N/A\nout_time_us=-5\n"}
                                                << QList<double>{0.0} << 1.0;
        // Without a duration there is nothing to divide by, so no fraction comes and seconds()
        // stays 0.
        QTest::newRow("no duration: nothing") << QList<QByteArray>{"Stream #0:0: Audio\n"}
                                              << QList<QByteArray>{"out_time_us=100\n"} << QList<double>{} << 0.0;
        // Without its line end the number may be cut short: "10" of "1000000" would read as far
        // too small a time.
        QTest::newRow("an unfinished line waits") << QList<QByteArray>{"Duration: 00:00:02.00\n"}
                                                  << QList<QByteArray>{"out_time_us=1000000"} << QList<double>{} << 2.0;
    }
    // The converter ends with 0 after a full disk cut its output short, or when it encoded nothing: its own
    // words on standard error tell, also split across reads.
    void failureReading_data()
    {
        QTest::addColumn<QList<QByteArray>>("errors");
        QTest::addColumn<bool>("nothing");
        QTest::addColumn<bool>("writeFailed");
        // "5120kB" contains "0kB", so looking for that text alone would take a good run for an
        // empty one. The status line ends in a carriage return, not a line feed.
        QTest::newRow("whole") << QList<QByteArray>{"Duration: 00:01:00.00\n", "size=5120kB\r"} << false << false;
        // The words that tell of the full disk are cut between "space" and "left", so the reader
        // has to join the pieces before it looks.
        QTest::newRow("full disk at the end")
            << QList<QByteArray>{"Duration: 00:01:00.00\n", "Error writing trailer of /f/x.aiff: No space ", "left on device\n"}
            << false << true;
        QTest::newRow("full disk on a packet")
            << QList<QByteArray>{"av_interleaved_write_frame(): No space left on device\n"} << false << true;
        // A file over the size limit counts as a failed write just as a full disk does.
        QTest::newRow("closing") << QList<QByteArray>{"Error closing file /f/x.aiff: File too large\n"} << false << true;
        QTest::newRow("no samples")
            << QList<QByteArray>{"Output file is empty, nothing was encoded (check -ss / -t / -frames parameters if used)\n"}
            << true << false;
        QTest::newRow("headers alone")
            << QList<QByteArray>{"video:0kB audio:0kB subtitle:0kB other streams:0kB global headers:0kB muxing overhead: unknown\n"}
            << true << false;
        // Differs from the row above in the audio, 1kB instead of 0kB: one stream with content is
        // enough for the output not to be empty.
        QTest::newRow("a small sound")
            << QList<QByteArray>{"video:0kB audio:1kB subtitle:0kB other streams:0kB global headers:0kB muxing overhead: 9%\n"}
            << false << false;
    }
    void failureReading()
    {
        QFETCH(QList<QByteArray>, errors);
        QFETCH(bool, nothing);
        QFETCH(bool, writeFailed);
        // Both answers are asked for only after every piece is in, since a message may be
        // completed by the last one.
        ConverterOutput reader;
        for (const QByteArray &piece : errors)
            reader.errors(piece);
        QCOMPARE(reader.encodedNothing(), nothing);
        QCOMPARE(reader.writeFailed(), writeFailed);
    }

    void progressReading()
    {
        QFETCH(QList<QByteArray>, errors);
        QFETCH(QList<QByteArray>, output);
        QFETCH(QList<double>, fractions);
        QFETCH(double, seconds);
        ConverterOutput reader;
        // Standard error goes in first because the fractions need the duration that is read from
        // it.
        for (const QByteArray &piece : errors)
            reader.errors(piece);
        QCOMPARE(reader.seconds(), seconds);
        QList<double> seen;
        for (const QByteArray &piece : output) {
            if (const auto fraction = reader.output(piece))
                seen << *fraction;
        }
        QCOMPARE(seen, fractions);
    }

    void digestOfNothing()
    {
        // The well-known SHA-256 of empty input. The install tests compute both sides with the
        // same function, so a wrong algorithm would show only here.
        QCOMPARE(sha256({}), QString("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
        // A file that cannot be read gives no value, which keeps it apart from an empty file.
        QVERIFY(!PackFiles::hash("/nonexistent/file"));
    }

    void theSystemsConverterCountsAsInstalled()
    {
        Install install;
        ConverterPack::Setup setup = install.setup("/pack.zip", {});
        // The server has no route for the pack, so only this path can make ensure() succeed. It
        // comes back as given, with no request and no progress.
        setup.systemProgram = "/usr/bin/ffmpeg";
        ConverterPack pack(setup);
        QVERIFY(pack.isInstalled());
        QCOMPARE(install.ensure(pack), QString("/usr/bin/ffmpeg"));
        QVERIFY(install.progress.isEmpty());
        QCOMPARE(install.server.requests("/pack.zip"), 0);
    }

    void withoutConverterOrSourceItIsOffline()
    {
        Install install;
        ConverterPack::Setup setup = install.setup("/pack.zip", {});
        // With no address to ask, the failure is the same offline Problem that a refused download
        // gives.
        setup.source.reset();
        ConverterPack pack(setup);
        QVERIFY(!pack.isInstalled());
        QCOMPARE(problemOf([&] { install.ensure(pack); }), FormatPack::Problem::offline);
    }

    void installsFromTheSourceAndPrunes()
    {
        Install install;
        // The folder has an entry of its own, with a trailing slash and no data; the file in it
        // has to end up below the program's folder.
        const QByteArray archive = zipOf({{"ffmpeg", script}, {"lib/", {}, S_IFDIR | 0755}, {"lib/notes.txt", "x", S_IFREG | 0644}});
        // The length is not announced and the body trickles in: every tick reports 0.
        install.server.route("/pack.zip", {200, {}, archive, LoopbackServer::Body::unsized, 4, 200});
        ConverterPack pack(install.setup("/pack.zip", archive));
        // Leftovers of older versions and of interrupted runs.
        QVERIFY(QDir().mkpath(install.dir.filePath("home/Formats/0")));
        QVERIFY(QDir().mkpath(install.dir.filePath("home/Formats/.incoming-1234")));
        QFile loose(install.dir.filePath("home/Formats/loose"));
        QVERIFY(loose.open(QIODevice::WriteOnly));
        loose.close();

        const QString program = install.ensure(pack);
        QCOMPARE(program, install.dir.filePath("home/Formats/1/ffmpeg"));
        QVERIFY(QFileInfo(program).isExecutable());
        QVERIFY(QFile::exists(install.dir.filePath("home/Formats/1/lib/notes.txt")));
        QCOMPARE(install.formats(), QStringList{"1"});
        QVERIFY(install.temporary().isEmpty());
        // At least one report during the download and the closing 1.
        QVERIFY(install.progress.size() >= 2);
        QCOMPARE(install.progress.last(), 1.0);
        for (qsizetype i = 0; i + 1 < install.progress.size(); ++i)
            QCOMPARE(install.progress[i], 0.0);

        // Installed: no request, no progress.
        install.progress.clear();
        // A new object, so the install has to be found on disk and not in the memory of the first
        // one.
        ConverterPack again(install.setup("/pack.zip", archive));
        QCOMPARE(install.ensure(again), program);
        QVERIFY(install.progress.isEmpty());
        QCOMPARE(install.server.requests("/pack.zip"), 1);
    }

    void anAnnouncedLengthGivesFractions()
    {
        Install install;
        const QByteArray archive = zipOf({{"ffmpeg", script}, {"padding", QByteArray(200'000, 'p'), S_IFREG | 0644}});
        install.server.route("/pack.zip", {200, {}, archive, LoopbackServer::Body::whole, 4, 200});
        ConverterPack pack(install.setup("/pack.zip", archive));
        install.ensure(pack);
        // At least one report must fall strictly between 0 and 1, which the closing 1 alone would
        // not give, and no report may go back behind an earlier one.
        QVERIFY(std::any_of(install.progress.begin(), install.progress.end(), [](double f) { return f > 0 && f < 1; }));
        QVERIFY(std::is_sorted(install.progress.begin(), install.progress.end()));
    }

    void failedInstalls_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("archive");
        QTest::addColumn<bool>("wrongDigest");
        QTest::addColumn<int>("problem");
        const auto offline = int(FormatPack::Problem::offline);
        const auto damaged = int(FormatPack::Problem::damaged);
        const QByteArray good = zipOf({{"ffmpeg", script}});
        // The body is a good archive, so it is the status alone that makes this fail.
        QTest::newRow("404") << 404 << good << false << offline;
        QTest::newRow("wrong digest") << 200 << good << true << damaged;
        // The digest fits in this row and the ones below, as setup() takes it from the same
        // archive; what fails is the content. Here the program is in a subfolder, where it is not
        // looked for.
        QTest::newRow("no ffmpeg at the top") << 200 << zipOf({{"bin/ffmpeg", script}}) << false << damaged;
        // The missing execute bit is not added for the archive; the pack counts as damaged.
        QTest::newRow("not executable") << 200 << zipOf({{"ffmpeg", script, S_IFREG | 0644}}) << false << damaged;
        QTest::newRow("not a zip") << 200 << QByteArray("plain text") << false << damaged;
        // The good ffmpeg entry does not save the archive: one name that climbs out refuses the
        // whole of it.
        QTest::newRow("an entry outside the folder") << 200 << zipOf({{"ffmpeg", script}, {"../escape", "x"}}) << false
                                                     << damaged;
        QTest::newRow("a link") << 200 << zipOf({{"ffmpeg", script}, {"passwd", "/etc/passwd", S_IFLNK | 0777}})
                                << false << damaged;
    }
    void failedInstalls()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, archive);
        QFETCH(bool, wrongDigest);
        QFETCH(int, problem);
        Install install;
        install.server.route("/pack.zip", {status, {}, archive});
        ConverterPack::Setup setup = install.setup("/pack.zip", archive);
        if (wrongDigest)
            setup.sha256 = QString(64, u'0');
        // An earlier install stays as it was.
        QVERIFY(QDir().mkpath(install.dir.filePath("home/Formats/1")));
        // This file stands where a finished install would have its program. Being there is not
        // enough: if ensure() took it as installed, the expected failure would not be thrown.
        QFile earlier(install.dir.filePath("home/Formats/1/ffmpeg"));
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
        earlier.close();
        ConverterPack pack(setup);
        // The Problem travels through the data table as an int and is turned back here.
        QCOMPARE(problemOf([&] { install.ensure(pack); }), std::optional(FormatPack::Problem(problem)));
        QVERIFY(install.temporary().isEmpty());
        QVERIFY(!QFile::exists(install.dir.filePath("escape")));
        // The earlier file is checked for the three rows that fail before any entry can be
        // unpacked: 404, wrong digest and not a zip.
        if (problem == int(FormatPack::Problem::offline) || wrongDigest || archive.startsWith("plain")) {
            QCOMPARE(install.formats(), QStringList{"1"});
            QFile kept(install.dir.filePath("home/Formats/1/ffmpeg"));
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), QByteArray("earlier"));
        }
        // Checked for every row: a failed install leaves no half-filled folder beside the
        // versions.
        QVERIFY(fixtures::entries(install.dir.filePath("home/Formats"), ".incoming-").isEmpty());
    }

    void aChangedConverterIsFetchedAgain()
    {
        Install install;
        const QByteArray archive = zipOf({{"ffmpeg", script}});
        install.server.route("/pack.zip", {200, {}, archive});
        // The first pack is gone before the file is changed, so the later one starts without
        // anything remembered.
        const QString program = [&] {
            ConverterPack pack(install.setup("/pack.zip", archive));
            return install.ensure(pack);
        }();
        QFile changed(program);
        // Appending keeps the path and the mode and changes only the content, so a check for an
        // executable file at that place would not notice it.
        QVERIFY(changed.open(QIODevice::Append));
        changed.write("echo changed\n");
        changed.close();
        ConverterPack later(install.setup("/pack.zip", archive));
        QCOMPARE(install.ensure(later), program);
        QCOMPARE(install.server.requests("/pack.zip"), 2);
        QFile fetched(program);
        QVERIFY(fetched.open(QIODevice::ReadOnly));
        // The fetched file replaces the changed one completely; the added line is gone.
        QCOMPARE(fetched.readAll(), script);
    }

    void concurrentInstallsFetchOnce()
    {
        Install install;
        const QByteArray archive = zipOf({{"ffmpeg", script}});
        install.server.route("/pack.zip", {200, {}, archive, LoopbackServer::Body::whole, 2, 150});
        QString first, second;
        ConverterPack one(install.setup("/pack.zip", archive));
        ConverterPack two(install.setup("/pack.zip", archive));
        // One install runs on a plain thread while the other goes through served(), whose event
        // loop answers the requests of both. If the plain thread does the download, the other
        // install has to wait for it, and that keeps the loop turning.
        std::thread other([&] { first = one.ensure({}); });
        second = served([&] { return two.ensure({}); });
        // `first` is written on the other thread and may be read only after the join.
        other.join();
        QCOMPARE(first, second);
        // Two objects with the same home share one download: the second to get there finds the
        // install of the first.
        QCOMPARE(install.server.requests("/pack.zip"), 1);
        QCOMPARE(install.formats(), QStringList{"1"});
    }

    void convertsWithTheSystemsConverter()
    {
        QTemporaryDir dir;
        ConverterPack pack;
        QList<double> progress;
        bool namedWhileRunning = true;
        const QString target = dir.filePath("Song.mp3");
        QVERIFY(pack.convert(m_files.get("tone.m4a"), target, FormatPack::arguments("mp3"),
                             [&](double f) {
                                 progress << f;
                                 // Stays true only if running() has a value at every report; once
                                 // convert() has returned it must be empty again.
                                 namedWhileRunning = namedWhileRunning && FormatPack::running().has_value();
                             },
                             {}));
        QVERIFY(namedWhileRunning);
        QVERIFY(!FormatPack::running());
        QCOMPARE(fixtures::probe(target)->audioCodec, QString("mp3"));
        QCOMPARE(fixtures::entries(dir.path()), QStringList{"Song.mp3"});
        // The reports of a run lie between 0.3 and 1 and do not start at 0.
        for (double f : progress)
            QVERIFY(f >= 0.3 && f <= 1);

        // Streams copied into Matroska.
        QVERIFY(pack.convert(m_files.get("clip.mp4"), dir.filePath("Clip.mkv"), {"-c", "copy"}, {}, {}));
        // "-c copy" passes the streams on without encoding, so the film keeps its h264.
        QCOMPARE(fixtures::probe(dir.filePath("Clip.mkv"))->videoCodec, QString("h264"));
    }

    // Every row of the table through the system's converter gives the codec it names.
    void everyTargetConverts_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("videoCodec");
        QTest::addColumn<QString>("audioCodec");
        QTest::newRow("webm") << "short.mp4" << "webm" << "vp9" << "opus";
        QTest::newRow("avi") << "short.mp4" << "avi" << "mpeg4" << "mp3";
        QTest::newRow("wmv") << "short.mp4" << "wmv" << "wmv2" << "wmav2";
        QTest::newRow("mkv") << "short.mp4" << "mkv" << "h264" << "aac";
        QTest::newRow("mov") << "foreign.mkv" << "mov" << "h264" << "aac";
        QTest::newRow("mp4") << "foreign.mkv" << "mp4" << "h264" << "aac";
        // The source is a film, so the empty video codec shows that "-vn" took effect; the sound
        // rows below do the same.
        QTest::newRow("mp3") << "short.mp4" << "mp3" << "" << "mp3";
        QTest::newRow("ogg") << "short.mp4" << "ogg" << "" << "vorbis";
        QTest::newRow("opus") << "short.mp4" << "opus" << "" << "opus";
        QTest::newRow("wma") << "short.mp4" << "wma" << "" << "wmav2";
        QTest::newRow("m4a") << "short.mp4" << "m4a" << "" << "aac";
        QTest::newRow("wav") << "short.mp4" << "wav" << "" << "pcm_s16le";
        QTest::newRow("aiff") << "short.mp4" << "aiff" << "" << "pcm_s16be";
        QTest::newRow("flac") << "short.mp4" << "flac" << "" << "flac";
        QTest::newRow("webp") << "still.png" << "webp" << "webp" << "";
        QTest::newRow("avif") << "still.png" << "avif" << "av1" << "";
    }
    void everyTargetConverts()
    {
        QFETCH(QString, source);
        QFETCH(QString, extension);
        QFETCH(QString, videoCodec);
        QFETCH(QString, audioCodec);
        QString input;
        if (source == u"still.png") {
            input = m_files.path("still.png");
            QImage still(64, 48, QImage::Format_RGB32);
            still.fill(Qt::darkCyan);
            // The picture is kept with the shared fixtures, so the second still row finds it there
            // and does not draw it again.
            QVERIFY(QFile::exists(input) || still.save(input));
        } else {
            input = m_files.get(source);
        }
        QTemporaryDir dir;
        ConverterPack pack;
        const QString target = dir.filePath("out." + extension);
        QVERIFY(pack.convert(input, target, FormatPack::arguments(extension), {}, {}));
        const auto probe = fixtures::probe(target);
        QVERIFY(probe);
        QCOMPARE(probe->videoCodec, videoCodec);
        QCOMPARE(probe->audioCodec, audioCodec);
    }

    void aFailedRunLeavesNothing()
    {
        QTemporaryDir dir;
        ConverterPack pack;
        const QString target = dir.filePath("Song.ogg");
        // An encoder that ffmpeg does not know ends the run with an error, which convert() gives
        // as false and not as an exception.
        QVERIFY(!pack.convert(m_files.get("tone.m4a"), target, {"-c:a", "no-such-encoder"}, {}, {}));
        QVERIFY(fixtures::entries(dir.path()).isEmpty());
        QVERIFY(!FormatPack::running());
    }

    // The converter held to a memory limit that one frame of the film is past: it fails, the file is said to
    // be too large to convert here, and nothing is left. One that ends by a signal is taken for the same.
    void aConverterOutOfMemory()
    {
        QTemporaryDir dir;
        const QString film = dir.filePath("large.mkv");
        // A single frame is enough: it is the size of the picture that takes the memory, not the
        // length of the film.
        QVERIFY(fixtures::ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=4096x4096:rate=1", "-frames:v", "1", "-c:v", "mjpeg",
                                  "-q:v", "5", film}));
        ConverterPack::Setup setup;
        // Room for the program, not for the frames of a 4096 × 4096 film.
        setup.memoryLimit = quint64(96) << 20;
        ConverterPack pack(setup);
        // The warning has to be switched on to reach the message handler; ignoreMessage fails the
        // test if the expected text does not come. The end of the test switches the categories off
        // again.
        QLoggingCategory::setFilterRules(QStringLiteral("ondrel.convert.warning=true"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("large.mkv is too large to convert here"));
        QVERIFY(!pack.convert(film, dir.filePath("out.webm"), FormatPack::arguments("webm"), {}, {}));
        QCOMPARE(fixtures::entries(dir.path()), QStringList{"large.mkv"});

        // The loop leaves the last argument, the target, in `last`. The script writes a part there
        // and then ends itself by a signal, so there is something to clear away.
        const auto crashing = packRunning(dir, "#!/bin/sh\nfor a; do last=$a; done\nprintf part > \"$last\"\nkill -SEGV $$\n");
        QVERIFY(crashing);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("tone.m4a is too large to convert here"));
        QVERIFY(!crashing->convert(m_files.get("tone.m4a"), dir.filePath("out.ogg"), {}, {}, {}));
        // "converter" is the script that packRunning wrote into the same folder; the partial
        // output is gone.
        QCOMPARE(fixtures::entries(dir.path()), (QStringList{"converter", "large.mkv"}));
        QLoggingCategory::setFilterRules(QStringLiteral("ondrel.*=false"));
    }

    void aConverterThatSaysNoDurationStillConverts()
    {
        QTemporaryDir dir;
        // Writes its last argument and reports progress, but never the input's duration.
        const auto pack = packRunning(dir, "#!/bin/sh\nfor a; do last=$a; done\nprintf made > \"$last\"\n"
                                           "echo out_time_us=1000000\n");
        QVERIFY(pack);
        QList<double> progress;
        QVERIFY(pack->convert(m_files.get("tone.m4a"), dir.filePath("out.ogg"), {}, [&](double f) { progress << f; }, {}));
        // The script reports 1000000 µs but no duration, so no fraction can be made and the
        // callback is not called at all.
        QVERIFY(progress.isEmpty());
        // The four bytes of "made": printf adds no line end, and the script's output arrives whole
        // at the target.
        QCOMPARE(Media::size(dir.filePath("out.ogg")), 4);
    }

    void stoppingEndsTheConverter()
    {
        QTemporaryDir dir;
        // exec lets sleep take over the shell's process, so ending the converter ends the sleep
        // too and no child is left running.
        const auto pack = packRunning(dir, "#!/bin/sh\nfor a; do last=$a; done\nprintf part > \"$last\"\nexec sleep 30\n");
        QVERIFY(pack);
        QElapsedTimer timer;
        timer.start();
        int asked = 0;
        // Answers no twice and yes from the third time on, so the converter is stopped while it
        // runs and not before it starts.
        QVERIFY(!pack->convert(m_files.get("tone.m4a"), dir.filePath("out.ogg"), {}, {}, [&] { return ++asked > 2; }));
        // The script would sleep for 30 s, so a return within 10 s shows that it was ended and not
        // waited for.
        QVERIFY(timer.elapsed() < 10000);
        QCOMPARE(fixtures::entries(dir.path()), QStringList{"converter"});
        QVERIFY(!FormatPack::running());
    }

    void startFailureIsThrown()
    {
        QTemporaryDir dir;
        // Two literals, since in one the E would be read as a further hex digit of \x7f. The file
        // begins like an ELF program but has no valid header, so the system cannot start it
        // although it is executable.
        const auto pack = packRunning(dir, "\x7f" "ELF broken");
        QVERIFY(pack);
        bool thrown = false;
        try {
            pack->convert(m_files.get("tone.m4a"), dir.filePath("out.ogg"), {}, {}, {});
        } catch (const FormatPack::Failure &failure) {
            // True only for a Failure without a Problem: a converter that does not start is
            // neither offline nor damaged, and it throws where a failed run gives false.
            thrown = !failure.problem();
        }
        QVERIFY(thrown);
        QCOMPARE(fixtures::entries(dir.path()), QStringList{"converter"});
    }
};

ONDREL_TEST(FormatPackTest)
#include "tst_formatpack.moc"
