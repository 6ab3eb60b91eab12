/*
 * Turns the converter's raw output into a duration, a progress fraction and a few flags. Both
 * streams pass through the same line splitter, each with its own carry buffer, so pieces of one
 * never mix with the other. The duration found on standard error is what output() divides by, so
 * no fraction comes before it. The flags are only ever raised, except the one for empty streams,
 * which follows the latest tally.
 */
#include "convert/converteroutput.h"

#include "platform/programmemory.h"

#include <QRegularExpression>
#include <QString>

#include <algorithm>

namespace {

// A line longer than this is no line the converter reports progress in; its head is dropped.
constexpr qsizetype longestLine = 64 * 1024;

// Calls each for every non-empty line the piece completes and leaves the unfinished rest in carry
// for the next call.
template <class Each>
void lines(QByteArray &carry, QByteArrayView piece, Each &&each)
{
    qsizetype from = 0;
    for (;;) {
        const qsizetype end = piece.indexOf('\n', from);
        if (end < 0)
            break;
        carry.append(piece.sliced(from, end - from));
        if (carry.endsWith('\r'))
            carry.chop(1);
        // A "\r\n" split between two pieces has already given its line at the '\r'; the '\n' then
        // meets an empty carry.
        if (!carry.isEmpty())
            each(QByteArrayView(carry));
        carry.clear();
        from = end + 1;
    }
    carry.append(piece.sliced(from));
    // Progress reports end their lines with a carriage return too.
    const qsizetype cr = carry.lastIndexOf('\r');
    // With "a\rb\rc" in carry, "a" and "b" are given and "c" waits for its end.
    if (cr >= 0) {
        const QByteArray before = carry.left(cr);
        carry.remove(0, cr + 1);
        for (const QByteArray &part : before.split('\r')) {
            if (!part.isEmpty())
                each(QByteArrayView(part));
        }
    }
    if (carry.size() > longestLine)
        carry.remove(0, carry.size() - longestLine);
}

} // namespace

std::optional<double> ConverterOutput::duration(QByteArrayView line)
{
    static const QRegularExpression pattern(QStringLiteral("Duration: (\\d+):(\\d+):(\\d+\\.\\d+)"));
    const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(line));
    if (!match.hasMatch())
        return std::nullopt;
    bool hoursOk = false, minutesOk = false, secondsOk = false;
    const double hours = match.captured(1).toDouble(&hoursOk);
    const double minutes = match.captured(2).toDouble(&minutesOk);
    const double seconds = match.captured(3).toDouble(&secondsOk);
    if (!hoursOk || !minutesOk || !secondsOk)
        return std::nullopt;
    // "Duration: 1:02:03.50" gives 3600 + 120 + 3.5 = 3723.5 seconds.
    return hours * 3600 + minutes * 60 + seconds;
}

void ConverterOutput::errors(QByteArrayView piece)
{
    lines(m_errorLine, piece, [&](QByteArrayView line) {
        if (line.contains(QByteArrayView("Output file is empty, nothing was encoded")))
            m_encodedNothing = true;
        // The closing tally ("video:0kB audio:0kB subtitle:0kB other streams:0kB global headers:…"): nothing of
        // any stream, which the converter does not call empty when the container has headers of its own.
        static const QRegularExpression tally(QStringLiteral("^video:(\\d+)kB audio:(\\d+)kB subtitle:(\\d+)kB other streams:(\\d+)kB"));
        if (const QRegularExpressionMatch match = tally.match(QString::fromUtf8(line)); match.hasMatch())
            m_streamsEmpty = match.captured(1) == u"0" && match.captured(2) == u"0" && match.captured(3) == u"0"
                             && match.captured(4) == u"0";
        // The converter's own words when the output cannot be written: the trailer, the closing, a packet.
        for (const QByteArrayView failure : {QByteArrayView("Error writing trailer of "), QByteArrayView("Error closing file "),
                                             QByteArrayView("av_interleaved_write_frame(): "), QByteArrayView("Error muxing a packet")})
            if (line.startsWith(failure))
                m_writeFailed = true;
        if (platform::programmemory::saysOutOfMemory(QString::fromUtf8(line)))
            m_outOfMemory = true;
        // The first duration above 0 stays; later ones are ignored.
        if (m_seconds > 0)
            return;
        if (const std::optional<double> found = duration(line))
            m_seconds = *found;
    });
}

std::optional<double> ConverterOutput::output(QByteArrayView piece)
{
    std::optional<double> fraction;
    lines(m_outputLine, piece, [&](QByteArrayView line) {
        static constexpr QByteArrayView key("out_time_us=");
        if (!line.startsWith(key))
            return;
        bool ok = false;
        const double microseconds = line.sliced(key.size()).toByteArray().trimmed().toDouble(&ok);
        // Noted before the duration is checked, since encodedNothing() needs it even when no
        // duration was reported.
        if (ok && microseconds > 0)
            m_timeWritten = true;
        if (!ok || m_seconds <= 0)
            return;
        // 50000000 microseconds of a 200 second input give 0.25. When one piece holds several
        // reports, the last one counts.
        fraction = std::clamp(microseconds / 1'000'000 / m_seconds, 0.0, 1.0);
    });
    return fraction;
}
