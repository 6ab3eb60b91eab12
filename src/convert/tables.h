#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

// Comma- and tab-separated tables. A table is a list of rows, each a list of field texts; rows need not have
// the same number of fields.
namespace Office {

using Table = QList<QStringList>;

// Reads table text piece by piece, so that a large file streams through bounded memory: feed() the text in
// pieces of any size, then finish(); each row goes to `row` as soon as it is complete. Quotes are honoured only
// when the separator is a comma. A carriage return followed by a line feed reads as a line feed; a lone
// carriage return is an ordinary character.
class TableReader final {
public:
    TableReader(QChar separator, std::function<void(QStringList &&row)> row);
    void feed(QStringView text);
    void finish();

private:
    void take(QChar c);
    void endField();
    void endRow();

    QChar m_separator;
    std::function<void(QStringList &&)> m_row;
    QString m_field;
    QStringList m_fields;
    bool m_inQuotes = false;
    bool m_quotePending = false; // inside quotes, a quote whose next character decides what it was
    bool m_crPending = false;    // a carriage return whose next character decides whether it ends a line
    bool m_done = false;         // a closing quote at the very end of the text ended the walk
};

// The table in `text` with `separator` (',' or '\t').
Table rows(QStringView text, QChar separator);
// The table as CSV: fields holding a comma, a quote, a line feed or a carriage return are quoted with their
// quotes doubled; fields joined by ",", rows by line feeds, one line feed at the end.
QString csv(const Table &table);
// The table as TSV: tabs and line breaks in fields become spaces; fields joined by tabs, rows by line feeds,
// one line feed at the end.
QString tsv(const Table &table);
// One row of csv() or tsv() with its line feed, for writers that stream.
QString csvRow(const QStringList &row);
QString tsvRow(const QStringList &row);

// Reads the CSV or TSV file `source` (UTF-8, else ISO Latin 1; the separator by its extension) and writes it
// to `destination` as TSV when that ends in ".tsv", else as CSV, in UTF-8, atomically, streaming. False when
// the source cannot be read or holds no row (nothing is written then), or the write fails.
bool convertTable(const QString &source, const QString &destination);

} // namespace Office
