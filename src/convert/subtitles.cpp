#include "convert/subtitles.h"

#include "convert/logging.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QVarLengthArray>

#include <algorithm>

#include <cmath>

namespace Documents {

namespace {

// The largest time stamp() writes: its count of milliseconds must fit a signed 64-bit integer with room to
// spare for the rounding, so anything past 2^53 ms (about 285,000 years) is no time.
constexpr double largestSeconds = 9007199254740.992;

QStringView trimmedSpacesAndTabs(QStringView text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && (text[begin] == u' ' || text[begin] == u'\t'))
        ++begin;
    while (end > begin && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

std::optional<double> seconds(QStringView text)
{
    const QStringView time = trimmedSpacesAndTabs(text);
    double value = 0;
    int fields = 0;
    qsizetype start = 0;
    while (start <= time.size()) {
        qsizetype end = time.indexOf(u':', start);
        if (end < 0)
            end = time.size();
        const QStringView field = time.mid(start, end - start);
        start = end + 1;
        if (field.isEmpty())
            continue;
        if (++fields > 3)
            return std::nullopt;
        bool ok = false;
        // A comma stands for the decimal point (SubRip writes one).
        const double number = field.contains(u',') ? field.toString().replace(u',', u'.').toDouble(&ok) : field.toDouble(&ok);
        if (!ok)
            return std::nullopt;
        value = value * 60 + number;
    }
    if (fields < 2)
        return std::nullopt;
    // A time before the start of the media, or one too large to write back, is no time: its cue is skipped.
    if (!std::isfinite(value) || value < 0 || value > largestSeconds)
        return std::nullopt;
    return value;
}

QString stamp(double seconds, bool comma)
{
    if (!std::isfinite(seconds) || seconds < 0 || seconds > largestSeconds)
        seconds = 0;
    // std::round takes halves away from zero.
    const qint64 ms = qint64(std::round(seconds * 1000));
    const qint64 hours = ms / 3600000;
    const qint64 minutes = ms / 60000 - hours * 60;
    const qint64 secs = ms / 1000 - (ms / 60000) * 60;
    const qint64 millis = ms % 1000;
    return QString::asprintf("%02lld:%02lld:%02lld%c%03lld", hours, minutes, secs, comma ? ',' : '.', millis);
}

namespace {

// One block of a subtitle file: its cue, when its timing line is usable.
std::optional<Cue> cueOf(QStringView block)
{
    QVarLengthArray<QStringView, 8> lines;
    for (qsizetype start = 0; start <= block.size();) {
        qsizetype end = block.indexOf(u'\n', start);
        if (end < 0)
            end = block.size();
        if (end > start)
            lines.append(block.mid(start, end - start));
        start = end + 1;
    }
    const auto timing = std::find_if(lines.begin(), lines.end(), [](QStringView line) { return line.contains(u"-->"); });
    if (timing == lines.end())
        return std::nullopt;
    // Exactly two parts around the arrow.
    const qsizetype arrow = timing->indexOf(u"-->");
    if (timing->indexOf(u"-->", arrow + 3) >= 0)
        return std::nullopt;
    const std::optional<double> start = seconds(timing->left(arrow));
    if (!start)
        return std::nullopt;
    // The end time ends at the first space: WebVTT cue settings may follow it.
    const QStringView rest = trimmedSpacesAndTabs(timing->mid(arrow + 3));
    const qsizetype space = rest.indexOf(u' ');
    const std::optional<double> end = seconds(space < 0 ? rest : rest.left(space));
    if (!end)
        return std::nullopt;
    QString text;
    for (auto line = timing + 1; line != lines.end(); ++line) {
        if (line != timing + 1)
            text += u'\n';
        text += *line;
    }
    return Cue{*start, *end, text};
}

} // namespace

QList<Cue> cuesOfText(const QString &text)
{
    QString normalized = text;
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const QStringView all(normalized);
    QList<Cue> result;
    // Blocks end at every blank line.
    for (qsizetype start = 0; start <= all.size();) {
        qsizetype end = all.indexOf(u"\n\n", start);
        if (end < 0)
            end = all.size();
        if (std::optional<Cue> cue = cueOf(all.mid(start, end - start)))
            result.append(std::move(*cue));
        start = end + 2;
    }
    return result;
}

QList<Cue> cues(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcConvert) << "subtitles: cannot open" << path << file.errorString();
        return {};
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(file.readAll());
    if (utf8.hasError()) {
        qCWarning(lcConvert) << "subtitles: not UTF-8:" << path;
        return {};
    }
    const QList<Cue> result = cuesOfText(text);
    if (result.isEmpty())
        qCWarning(lcConvert) << "subtitles: no cue in" << path;
    return result;
}

QString srt(const QList<Cue> &cues)
{
    QStringList blocks;
    blocks.reserve(cues.size());
    for (qsizetype i = 0; i < cues.size(); ++i) {
        const Cue &cue = cues[i];
        blocks.append(QString::number(i + 1) + QLatin1Char('\n') + stamp(cue.start, true) + QLatin1String(" --> ")
                      + stamp(cue.end, true) + QLatin1Char('\n') + cue.text);
    }
    return blocks.join(QLatin1String("\n\n")) + QLatin1Char('\n');
}

QString vtt(const QList<Cue> &cues)
{
    QStringList blocks;
    blocks.reserve(cues.size());
    for (const Cue &cue : cues)
        blocks.append(stamp(cue.start, false) + QLatin1String(" --> ") + stamp(cue.end, false) + QLatin1Char('\n')
                      + cue.text);
    return QLatin1String("WEBVTT\n\n") + blocks.join(QLatin1String("\n\n")) + QLatin1Char('\n');
}

QString transcript(const QList<Cue> &cues)
{
    const QRegularExpression tag(QStringLiteral("<[^>]+>"));
    QStringList lines;
    lines.reserve(cues.size());
    for (const Cue &cue : cues) {
        QString line = cue.text;
        line.remove(tag);
        line.replace(QLatin1Char('\n'), QLatin1Char(' '));
        lines.append(line);
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace Documents
