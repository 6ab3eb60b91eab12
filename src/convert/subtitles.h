#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// Subtitle cues: SubRip (.srt) and WebVTT (.vtt) files read into timed cues, and cues written as either, or as
// a plain transcript. Pure functions of their arguments; they never fail.
namespace Documents {

// One timed cue.
struct Cue {
    double start = 0; // seconds from the start of the media
    double end = 0;   // seconds
    QString text;     // the cue's lines joined with "\n", tags kept; may be empty

    friend bool operator==(const Cue &, const Cue &) = default;
};

// The cues of the subtitle file at `path`, in file order; empty when it cannot be read as UTF-8 or holds no
// usable cue.
QList<Cue> cues(const QString &path);
// The cues of subtitle text.
QList<Cue> cuesOfText(const QString &text);

// A time text ("01:02:03,500", "02:03.5") in seconds; nothing when it is not a time, is negative, or is too
// large to write back.
std::optional<double> seconds(QStringView text);
// A time as "HH:MM:SS,mmm" (comma true) or "HH:MM:SS.mmm"; hours take more digits when they need them.
// Times that seconds() refuses are written as zero.
QString stamp(double seconds, bool comma);

// The cues as SubRip text: numbered blocks, blank lines between, one final line feed.
QString srt(const QList<Cue> &cues);
// The cues as WebVTT text: the header, then blocks, blank lines between, one final line feed.
QString vtt(const QList<Cue> &cues);
// One line per cue, tags removed and line breaks turned into spaces, one final line feed.
QString transcript(const QList<Cue> &cues);

} // namespace Documents
