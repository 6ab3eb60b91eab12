/*
 * Carries a child's report to its parent. ReportWriter encodes lines and sends them to a report
 * file or to standard output, and ChildReport sorts the lines it reads into the outcome, the
 * problem, the flags and the list of outputs being written.
 */
#include "drop/reportfile.h"

#include "drop/givennames.h"
#include "drop/logging.h"
#include "platform/fileappend.h"

#include <QByteArray>

#include <cstdio>
#include <mutex>

namespace {

// Standard output carries the report alone; lines from several threads go out whole, one write at a time.
void toStandardOutput(const QByteArray &bytes)
{
    static std::mutex lock;
    const std::lock_guard guard(lock);
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

} // namespace

// Joins the lines first so that they go out in a single append or write. Values must be escaped
// already, as DropProtocol::line does; a raw line feed would split a line.
void ReportWriter::say(const QStringList &lines) const
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toUtf8() + '\n';
    if (m_path) {
        // Appending only: the parent made the file, and a path that does not name one is not created.
        switch (platform::fileappend::toExisting(*m_path, bytes)) {
        case platform::fileappend::Append::written: return;
        // Part of the report is in the file by now, so it is not sent to standard output as well.
        case platform::fileappend::Append::partial:
            qCWarning(lcDrop) << "a report line was not written whole";
            return;
        case platform::fileappend::Append::missing: break;
        }
        qCWarning(lcDrop) << "the report file cannot be opened; the line goes to standard output";
    }
    toStandardOutput(bytes);
}

void ReportWriter::saved(const QStringList &paths) const
{
    QStringList lines;
    for (const QString &path : paths)
        lines << DropProtocol::line(QStringLiteral("saved"), GivenNames::shown(path));
    say(lines);
}

void ReportWriter::writing(const QString &path) const
{
    say(DropProtocol::line(QStringLiteral("writing"), GivenNames::shown(path)));
}

DropProtocol::Line ChildReport::take(const QString &line)
{
    const DropProtocol::Line read = DropProtocol::read(line);
    switch (read.kind) {
    case DropProtocol::Line::Kind::problem: problem = read.problem; break;
    case DropProtocol::Line::Kind::progress: break;
    case DropProtocol::Line::Kind::other:
        // The outcome goes first: "failed" with a path is an input that gave nothing and is taken
        // here, while the bare word is refused and sets the flag below.
        if (outcome.take(line))
            break;
        if (line == QLatin1String("failed"))
            failed = true;
        else if (line == QLatin1String("unavailable"))
            unavailable = true;
        else if (line.startsWith(QLatin1String("writing\t")) && line.size() > 8)
            writing << DropProtocol::unescape(line.mid(8));
        break;
    }
    // Progress is not stored; the caller sees it only in this return value.
    return read;
}

ChildReport ChildReport::read(const QString &text)
{
    ChildReport report;
    // Empty parts, such as the one after the final line feed, are skipped.
    for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        report.take(line);
    return report;
}
