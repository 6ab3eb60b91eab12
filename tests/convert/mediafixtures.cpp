/*
 * Makes sample media with the ffmpeg program and reads media files back with ffprobe; both must be
 * on the PATH. Files::get builds a sample the first time its name is asked for and afterwards
 * returns the file already in m_dir, and some samples are derived from another one through a
 * nested get. probe condenses ffprobe's JSON into one Probe for a test to compare. The calls block
 * until the program ends or its time limit passes.
 */
#include "mediafixtures.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include <cmath>

namespace fixtures {

bool ffmpeg(const QStringList &arguments)
{
    QProcess process;
    // With -y an existing output is overwritten without a question, and -nostdin keeps ffmpeg from
    // reading the terminal, so a run cannot stall waiting for an answer.
    process.start(QStringLiteral("ffmpeg"), QStringList{"-hide_banner", "-loglevel", "error", "-nostdin", "-y"} + arguments);
    // Also false when the program could not be started. A process still running after two minutes
    // is killed when the QProcess is destroyed.
    if (!process.waitForFinished(120000))
        return false;
    if (process.exitCode() != 0)
        qWarning("ffmpeg failed: %s", process.readAllStandardError().constData());
    // The exit code means nothing after a crash, so the exit status is checked as well.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Gives nullopt when ffprobe fails or takes over a minute, and when the file has neither a video
// nor an audio stream with a codec name.
std::optional<Probe> probe(const QString &path, bool countFrames)
{
    QStringList arguments{"-v", "error", "-show_streams", "-show_format", "-of", "json"};
    // Counting decodes the whole stream, which is slow. Without it ffprobe reports no
    // nb_read_frames and Probe's frames becomes 0.
    if (countFrames)
        arguments << "-count_frames";
    QProcess process;
    process.start(QStringLiteral("ffprobe"), arguments << path);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return std::nullopt;
    const QJsonObject root = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    Probe result;
    const QJsonObject format = root.value("format").toObject();
    // This can be a list of names for one demuxer, such as "mov,mp4,m4a,3gp,3g2,mj2", so an MP4
    // file does not read as plain "mp4".
    result.format = format.value("format_name").toString();
    // ffprobe writes durations, rates and frame counts as JSON strings but width, height and
    // channels as numbers, hence the two kinds of conversion. A missing value becomes 0.
    result.duration = format.value("duration").toString().toDouble();
    result.tags = format.value("tags").toObject();
    for (const QJsonValue &value : root.value("streams").toArray()) {
        const QJsonObject stream = value.toObject();
        const QString type = stream.value("codec_type").toString();
        // The empty codec name marks that no video stream has been taken yet, so the first one
        // wins and later ones are passed over; audio works the same way.
        if (type == u"video" && result.videoCodec.isEmpty()) {
            result.videoCodec = stream.value("codec_name").toString();
            result.size = QSize(stream.value("width").toInt(), stream.value("height").toInt());
            for (const QJsonValue &side : stream.value("side_data_list").toArray()) {
                if (side.toObject().contains("rotation")) {
                    const int counterClockwise = side.toObject().value("rotation").toInt();
                    // Turns ffprobe's counter-clockwise angle into a clockwise one from 0 to 359.
                    // The remainder keeps the sign in C++, so 360 is added before the second one:
                    // 90 gives -90, then 270; -90 gives 90, then 450, then 90.
                    result.rotation = ((-counterClockwise % 360) + 360) % 360;
                }
            }
            result.frames = stream.value("nb_read_frames").toString().toInt();
        } else if (type == u"audio" && result.audioCodec.isEmpty()) {
            result.audioCodec = stream.value("codec_name").toString();
            result.channels = stream.value("channels").toInt();
            result.sampleRate = stream.value("sample_rate").toString().toInt();
            result.sampleFormat = stream.value("sample_fmt").toString();
            result.audioBitRate = stream.value("bit_rate").toString().toLongLong();
        }
    }
    // Output that is not valid JSON parses to an empty object and ends here too.
    if (result.videoCodec.isEmpty() && result.audioCodec.isEmpty())
        return std::nullopt;
    return result;
}

QString Files::get(const QString &name)
{
    // The name is both the file name in m_dir and the key that picks the recipe below, so its
    // suffix also tells ffmpeg which container to write.
    const QString out = m_dir.filePath(name);
    if (QFile::exists(out))
        return out;
    const QStringList picture{"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=30:duration=2"};
    // The sine source is mono and -ac 2 makes it stereo. That is an output option, so no further
    // input may follow this list: picture comes before tone in the recipes.
    const QStringList tone{"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=2", "-ac", "2"};
    const QStringList h264{"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"};
    QStringList arguments;
    if (name == u"clip.mp4") {
        // Picture and sound, with a title and a place.
        arguments = picture + tone + h264
                    + QStringList{"-c:a", "aac", "-metadata", "title=Holiday", "-metadata", "location=+48.8584+002.2945/",
                                  out};
    } else if (name == u"rotated.mp4") {
        // A quarter turn in the display matrix; ffmpeg writes it only when copying streams.
        arguments = QStringList{"-i", get("clip.mp4"), "-c", "copy", "-metadata:s:v:0", "rotate=90", out};
    } else if (name == u"mute.mp4") {
        arguments = picture + h264 + QStringList{out};
    } else if (name == u"tone.m4a") {
        arguments = tone + QStringList{"-c:a", "aac", out};
    } else if (name == u"foreign.mkv") {
        // Codecs the MPEG-4 container cannot hold: copying fails, encoding again works.
        arguments = picture + tone + QStringList{"-c:v", "ffv1", "-c:a", "pcm_s16le", out};
    } else if (name == u"detailed.mp4") {
        // 640 × 480 of noise at a high rate: any smaller copy is smaller.
        arguments = QStringList{"-f", "lavfi", "-i", "testsrc2=size=640x480:rate=30:duration=2,noise=alls=60:allf=t"}
                    + tone + h264 + QStringList{"-crf", "5", "-c:a", "aac", out};
    } else if (name == u"short.mp4") {
        // Half a second, small: for runs of the slower encoders.
        arguments = QStringList{"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=30:duration=0.5", "-f", "lavfi", "-i",
                                "sine=frequency=440:sample_rate=48000:duration=0.5", "-ac", "2"}
                    + h264 + QStringList{"-c:a", "aac", out};
    } else if (name == u"reordered.mov") {
        // Frames stored out of their order (B-frames): the track starts later than its first packet.
        arguments = picture + QStringList{"-c:v", "libx264", "-preset", "veryfast", "-bf", "3", "-pix_fmt", "yuv420p", out};
    } else if (name == u"tiny.mkv") {
        // One pixel in all. FFV1 takes that size, while H.264 in yuv420p, as in the h264 list,
        // needs even sides.
        arguments = QStringList{"-f", "lavfi", "-i", "color=size=2x2:rate=10:duration=1,scale=1:1", "-c:v", "ffv1", out};
    } else if (name == u"long.mp4") {
        // 16 s at 12 frames a second: 192 frames.
        arguments = QStringList{"-f", "lavfi", "-i", "testsrc2=size=64x48:rate=12:duration=16"} + h264 + QStringList{out};
    } else if (name == u"longest.mp4") {
        // Slightly shorter than long.mp4 but with more frames: 15.5 s at 24 a second makes 372.
        arguments = QStringList{"-f", "lavfi", "-i", "testsrc2=size=64x48:rate=24:duration=15.5"} + h264 + QStringList{out};
    } else if (name == u"blink.mp4") {
        // 0.05 s is one and a half frame intervals at 30 a second, so the clip holds hardly more
        // than a single picture.
        arguments = QStringList{"-f", "lavfi", "-i", "testsrc2=size=64x48:rate=30:duration=0.05"} + h264 + QStringList{out};
    } else if (name == u"slow.mp4") {
        // Five frames a second: fewer than the GIF takes.
        arguments = QStringList{"-f", "lavfi", "-i", "testsrc2=size=64x48:rate=5:duration=2"} + h264 + QStringList{out};
    } else if (name == u"tone.mp3") {
        arguments = tone + QStringList{"-c:a", "libmp3lame", out};
    } else if (name == u"truncated.mp4") {
        // ffmpeg puts the index of an MP4 file at its end by default, so the first half keeps
        // media data but loses the index needed to read it.
        QFile whole(get("clip.mp4"));
        if (!whole.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = whole.readAll();
        QFile cut(out);
        if (!cut.open(QIODevice::WriteOnly) || cut.write(bytes.left(bytes.size() / 2)) < 0)
            return {};
        // Returns here because this sample is cut from bytes and has no arguments for the ffmpeg
        // call at the end.
        return out;
    } else {
        // An unknown name ends the test program, so a misspelt one cannot pass for a failed
        // conversion.
        qFatal("no fixture %s", qPrintable(name));
    }
    return ffmpeg(arguments) ? out : QString();
}

QStringList entries(const QString &folder, const QString &prefix)
{
    // Hidden and System bring in dot files and broken symbolic links, so leftovers of those kinds
    // are listed too.
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // The prefix is escaped and anchored: "a.b" matches "a.b.mp4" but neither "axb.mp4" nor "my
    // a.b". An empty prefix keeps the full list.
    if (!prefix.isEmpty())
        names = names.filter(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(prefix)));
    return names;
}

} // namespace fixtures
