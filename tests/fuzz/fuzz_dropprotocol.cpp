// The drop-action protocol as the ring process reads it from a child, line by line (ChildReport::take): any
// bytes give a report, the outcome printed again reads back the same, no printed value holds a control
// character that could end a line, and any value survives one line of each kind.
#include "drop/reportfile.h"

#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = QString::fromUtf8(fuzz::bytes(data, size));
    ChildReport report;
    for (const QString &line : input.split(QLatin1Char('\n')))
        (void)report.take(line);
    const QString printed = report.outcome.helperOutput();
    const ChildReport again = ChildReport::read(printed);
    FUZZ_CHECK(again.outcome.helperOutput() == printed);
    FUZZ_CHECK(again.outcome.saved == report.outcome.saved && again.outcome.failed == report.outcome.failed
               && again.outcome.skipped == report.outcome.skipped && again.outcome.why == report.outcome.why
               && again.outcome.copiedText == report.outcome.copiedText);
    FUZZ_CHECK(!report.outcome.copiedText || again.outcome.text == report.outcome.text);
    for (const QString &line : printed.split(QLatin1Char('\n')))
        for (const QChar c : line.section(QLatin1Char('\t'), 1))
            FUZZ_CHECK(c.unicode() >= 0x20 && c.unicode() != 0x7f);
    // One value alone survives escaping, and a line of its own.
    FUZZ_CHECK(DropProtocol::unescape(DropProtocol::escape(input)) == input);
    if (!input.isEmpty()) {
        ChildReport one;
        (void)one.take(DropProtocol::line(QStringLiteral("saved"), input));
        (void)one.take(DropProtocol::line(QStringLiteral("writing"), input));
        (void)one.take(DropProtocol::line(QStringLiteral("problem"), input));
        FUZZ_CHECK(one.outcome.saved == QStringList{input} && one.writing == QStringList{input} && one.problem == input);
    }
    return 0;
}
