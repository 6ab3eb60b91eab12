// The table reader on any text: read whole or in pieces it gives the same table, and what the CSV writer
// writes of a table reads back as that table.
#include "convert/tables.h"

#include "fuzzsupport.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(fuzz::bytes(data, size));
    for (QChar separator : {QChar(u','), QChar(u'\t')}) {
        const Office::Table table = Office::rows(text, separator);
        Office::Table pieces;
        Office::TableReader reader(separator, [&pieces](QStringList &&row) { pieces.append(row); });
        const qsizetype step = 1 + qsizetype(size % 7);
        for (qsizetype i = 0; i < text.size(); i += step)
            reader.feed(QStringView(text).mid(i, step));
        reader.finish();
        FUZZ_CHECK(pieces == table);

        // An empty table is written as a single line feed, which reads as one empty row. A field can end up
        // holding a carriage return before a line feed ("\r\r\n" reads as "\r\n"), which no CSV text
        // written for this reader can carry: it reads every such pair as a line feed.
        if (table.isEmpty())
            continue;
        const bool crLf = std::any_of(table.cbegin(), table.cend(), [](const QStringList &row) {
            return std::any_of(row.cbegin(), row.cend(), [](const QString &field) { return field.contains(QLatin1String("\r\n")); });
        });
        if (crLf)
            continue;
        FUZZ_CHECK(Office::rows(Office::csv(table), u',') == table);
        FUZZ_CHECK(Office::rows(Office::tsv(table), u'\t').size() == table.size());
    }
    return 0;
}
