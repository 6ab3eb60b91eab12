// The drop-action protocol as the ring process reads it from a child: any bytes give an outcome, every value
// printed again reads back the same, and no printed value holds a control character that could end a line.
#include "drop/outcome.h"

#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = QString::fromUtf8(fuzz::bytes(data, size));
    const DropActionOutcome outcome = DropActionOutcome::fromHelperOutput(input);
    const QString printed = outcome.helperOutput();
    FUZZ_CHECK(DropActionOutcome::fromHelperOutput(printed) == outcome);
    for (const QString &line : printed.split(QLatin1Char('\n')))
        for (const QChar c : line.section(QLatin1Char('\t'), 1))
            FUZZ_CHECK(c.unicode() >= 0x20 && c.unicode() != 0x7f);
    // One value alone survives escaping.
    FUZZ_CHECK(DropProtocol::unescape(DropProtocol::escape(input)) == input);
    (void)DropProtocol::read(input);
    return 0;
}
