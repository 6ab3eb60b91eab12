// The media conversions side by side with the ffmpeg program doing the same job with the same settings, in
// one run, on files made with ffmpeg's test sources; the resident memory of a rewrap of a 1 GB file; and how
// long a cancel takes to take effect.
//
//   build/bench/ondrel_media_bench [folder]     (the folder holds the made files; a temporary one by default)
//
// Each job runs in a child process of its own (ours forked, ffmpeg started), alternately, five times; the
// table gives the median wall times and their ratio.
#include "convert/media.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// What one child process reports back. The fields start as a failed run of no length, and both
// runners fill all of them at once from the child's exit.
struct Run {
    double seconds = 0;
    // Taken from ru_maxrss, which Linux counts in kilobytes; only the 1 GB rewrap prints it.
    long peakKilobytes = 0;
    bool ok = false;
};

// Starts the program directly, without a shell, so paths with spaces and filters with brackets
// need no quoting. The clock starts before the fork, so process start and loading count in the
// time.
Run ffmpeg(const QStringList &arguments)
{
    QElapsedTimer timer;
    timer.start();
    const pid_t pid = fork();
    if (pid == 0) {
        QList<QByteArray> words{"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y"};
        for (const QString &argument : arguments)
            words << argument.toLocal8Bit();
        // The pointers lead into the byte arrays of words, which therefore has to stay alive and
        // unchanged until execvp.
        std::vector<char *> argv;
        for (QByteArray &word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        execvp("ffmpeg", argv.data());
        // Reached only when execvp fails. The status 127 makes ok false, and _exit ends the copy
        // without running this process's exit handlers or flushing its inherited output buffers.
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    // Waits for this one child and gets its own resource figures, so earlier jobs don't raise the
    // peak.
    wait4(pid, &status, 0, &usage);
    return {timer.nsecsElapsed() / 1e9, usage.ru_maxrss, WIFEXITED(status) && WEXITSTATUS(status) == 0};
}

// Runs the work in a forked copy, so its memory is measured apart and nothing it changes in memory
// comes back. Only the bool survives, as exit status 0 or 1; a crash also counts as a failure.
Run ours(const std::function<bool()> &work)
{
    QElapsedTimer timer;
    timer.start();
    const pid_t pid = fork();
    if (pid == 0)
        _exit(work() ? 0 : 1);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    return {timer.nsecsElapsed() / 1e9, usage.ru_maxrss, WIFEXITED(status) && WEXITSTATUS(status) == 0};
}

// A file already there is taken as it is, so a folder given by the user spares the encoding on
// later runs. The path goes last, where ffmpeg expects its output.
bool make(const QString &path, const QStringList &arguments)
{
    if (QFile::exists(path))
        return true;
    std::printf("making %s\n", qPrintable(QFileInfo(path).fileName()));
    std::fflush(stdout);
    return ffmpeg(arguments + QStringList{path}).ok;
}

// Needs at least one value. Five values give the third smallest; an even count gives the upper of
// the middle two.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Taking turns spreads a change in the machine's load over both sides. A ratio below 1 means ours
// was faster: 2 s against 4 s prints 0.50×.
void sideBySide(const char *job, const std::function<bool()> &mine, const QStringList &theirs, const QString &out)
{
    std::vector<double> a, b;
    bool ok = true;
    for (int i = 0; i < 5; ++i) {
        // Both sides write to this same path, so it is cleared before each run and neither meets
        // the other's result.
        QFile::remove(out);
        const Run first = ours(mine);
        QFile::remove(out);
        const Run second = ffmpeg(theirs);
        // One failure marks the whole row, but its time still enters the median.
        ok = ok && first.ok && second.ok;
        a.push_back(first.seconds);
        b.push_back(second.seconds);
    }
    const double mineMedian = median(a), theirsMedian = median(b);
    std::printf("%-28s %8.2f s %8.2f s %7.2f×%s\n", job, mineMedian, theirsMedian, mineMedian / theirsMedian,
                ok ? "" : "   (a run failed)");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir scratch;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : scratch.path();
    QDir().mkpath(folder);
    auto file = [&](const char *name) { return folder + u'/' + QLatin1String(name); };

    const QStringList picture1080{"-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30:duration=10"};
    const QStringList tone{"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=10", "-ac", "2"};
    if (!make(file("movie1080.mp4"), picture1080 + tone + QStringList{"-c:v", "libx264", "-preset", "veryfast", "-crf", "18", "-c:a", "aac", "-b:a", "192k"})
        || !make(file("song.flac"), QStringList{"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=300", "-ac", "2", "-c:a", "flac"})) {
        std::fprintf(stderr, "cannot make the inputs\n");
        return 1;
    }

    std::printf("\n%-28s %10s %10s %8s\n", "job", "ours", "ffmpeg", "ratio");
    const QString movie = file("movie1080.mp4");

    sideBySide("remux MP4 → MP4", [&] { return Media::rewrap(movie, file("remux.mp4"), Media::FileType::mp4, {}); },
               {"-i", movie, "-map", "0:v", "-map", "0:a", "-c", "copy", "-movflags", "+faststart", file("remux.mp4")},
               file("remux.mp4"));

    // 1080p → 720p at the automatic rate: 1280 × 720 × 30 × 0.07, a key frame every 60 frames, 110 % peak.
    const QString rate = QString::number(int(1280 * 720 * 30 * 0.07));
    // The rate comes to 1935360 bits a second and the peak to 2128896. The peak also serves as the
    // buffer size, which is one second at that rate.
    const QString peak = QString::number(int(1280 * 720 * 30 * 0.07 * 1.1));
    sideBySide("smaller 1080p → 720p", [&] { return Media::smallerVideo(movie, file("small.mp4"), 720); },
               {"-i", movie, "-vf", "scale=1280:720", "-c:v", "libx264", "-b:v", rate, "-maxrate", peak, "-bufsize", peak,
                "-profile:v", "high", "-g", "60", "-c:a", "aac", "-ar", "48000", "-ac", "2", "-b:a", "128k",
                "-movflags", "+faststart", file("small.mp4")},
               file("small.mp4"));

    sideBySide("M4A from a movie", [&] { return Media::m4a(movie, file("sound.m4a"), {}); },
               {"-i", movie, "-vn", "-c:a", "aac", "-b:a", "192k", "-movflags", "+faststart", file("sound.m4a")},
               file("sound.m4a"));

    // At 600 pixels wide, 1920 × 1080 would be 337.5 high; the ffmpeg side uses 338.
    sideBySide("GIF 600 px, 12 fps", [&] { return Media::gif(movie, file("movie.gif"), {}); },
               {"-i", movie, "-vf", "fps=12,scale=600:338,split[a][b];[a]palettegen[p];[b][p]paletteuse", "-loop", "0",
                file("movie.gif")},
               file("movie.gif"));

    sideBySide("FLAC → WAV (5 min)", [&] { return Media::audio(file("song.flac"), file("song.wav"), Media::AudioOut::lossless("wav"), {}); },
               {"-i", file("song.flac"), "-c:a", "pcm_s16le", file("song.wav")}, file("song.wav"));

    // A rewrap of a 1 GB movie streams: its peak resident memory.
    const QString big = file("big.mp4");
    if (!QFile::exists(big)) {
        const QString part = file("part.mp4");
        make(part, QStringList{"-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30:duration=20", "-f", "lavfi", "-i",
                               "sine=frequency=440:sample_rate=48000:duration=20", "-c:v", "mpeg4", "-q:v", "1", "-c:a",
                               "aac"});
        // The loop has no end of its own; the size limit of 1050000000 bytes stops it. Copying the
        // streams avoids encoding a gigabyte.
        make(big, QStringList{"-stream_loop", "-1", "-i", part, "-c", "copy", "-fs", "1050000000"});
        QFile::remove(part);
    }
    QFile::remove(file("big-out.mp4"));
    const Run rewrap = ours([&] { return Media::rewrap(big, file("big-out.mp4"), Media::FileType::mp4, {}); });
    std::printf("\nrewrap of %.2f GB: %.1f s, peak resident memory %.1f MB%s\n", QFileInfo(big).size() / 1e9,
                rewrap.seconds, rewrap.peakKilobytes / 1024.0, rewrap.ok ? "" : " (failed)");
    QFile::remove(file("big-out.mp4"));

    // Cancel: from the moment the flag is raised to the call's return, at random moments of a smaller copy.
    std::vector<double> delays;
    // The fixed seed gives the same series of waits in every run of the program.
    std::mt19937 random(7);
    for (int i = 0; i < 5; ++i) {
        std::atomic_bool stop{false};
        std::chrono::steady_clock::time_point raised;
        std::thread raiser([&] {
            // Between 300 and 1799 ms: a draw of 2000 leaves 500 and waits 800 ms.
            std::this_thread::sleep_for(std::chrono::milliseconds(300 + random() % 1500));
            raised = std::chrono::steady_clock::now();
            stop = true;
        });
        // Called in this process rather than through ours(), because a forked child would never
        // see the flag that the thread raises.
        Media::smallerVideo(movie, file("cancelled.mp4"), 720, std::nullopt, {}, [&] { return stop.load(); });
        const auto returned = std::chrono::steady_clock::now();
        // The join must come before raised is read, since the thread writes it without a lock.
        raiser.join();
        delays.push_back(std::chrono::duration<double>(returned - raised).count());
    }
    std::printf("cancel of a smaller copy: median %.3f s, worst %.3f s (5 runs)\n", median(delays),
                *std::max_element(delays.begin(), delays.end()));
    return 0;
}
