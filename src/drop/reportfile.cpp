#include "drop/reportfile.h"

#include "drop/outcome.h"
#include "drop/logging.h"
#include "platform/fileappend.h"

#include <QByteArray>
#include <QFile>

#include <cstdio>

void ReportWriter::say(const QString &line) const
{
    const QByteArray bytes = line.toUtf8() + '\n';
    if (m_path) {
        // Appending only: the parent made the file, and a path that does not name one is not created.
        switch (platform::fileappend::toExisting(*m_path, bytes)) {
        case platform::fileappend::Append::written: return;
        case platform::fileappend::Append::partial:
            qCWarning(lcDrop) << "a report line was not written whole";
            return;
        case platform::fileappend::Append::missing: break;
        }
        qCWarning(lcDrop) << "the report file cannot be opened; the line goes to standard output";
    }
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

void ReportWriter::saved(const QStringList &paths) const
{
    for (const QString &path : paths)
        say(DropProtocol::line(QStringLiteral("saved"), path));
}

void ReportWriter::writing(const QString &path) const
{
    say(DropProtocol::line(QStringLiteral("writing"), path));
}

ChildReport ChildReport::read(const QString &text)
{
    ChildReport report;
    report.saved = DropActionOutcome::fromHelperOutput(text).saved;
    for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line == QLatin1String("failed"))
            report.failed = true;
        else if (line == QLatin1String("unavailable"))
            report.unavailable = true;
        else if (line.startsWith(QLatin1String("writing\t")) && line.size() > 8)
            report.writing << DropProtocol::unescape(line.mid(8));
    }
    return report;
}
