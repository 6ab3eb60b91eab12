#include "convert/tables.h"

#include "convert/logging.h"
#include "convert/office.h"
#include "platform/pendingoutput.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace Office {

TableReader::TableReader(QChar separator, std::function<void(QStringList &&row)> row)
    : m_separator(separator), m_row(std::move(row))
{
}

void TableReader::feed(QStringView text)
{
    for (const QChar c : text) {
        if (m_done)
            return;
        // A carriage return waits for the next character: with a line feed they read as one line feed.
        if (m_crPending) {
            m_crPending = false;
            if (c == u'\n') {
                take(c);
                continue;
            }
            take(u'\r');
        }
        if (c == u'\r') {
            m_crPending = true;
            continue;
        }
        take(c);
    }
}

void TableReader::take(QChar c)
{
    if (m_done)
        return;
    if (m_quotePending) {
        m_quotePending = false;
        if (c == u'"') {
            m_field += u'"';
            return;
        }
        // The quote closed the quoted part; this character is read as outside quotes.
        m_inQuotes = false;
    } else if (m_inQuotes) {
        if (c == u'"')
            m_quotePending = true;
        else
            m_field += c;
        return;
    }
    if (c == u'"' && m_field.isEmpty() && m_separator == u',') {
        m_inQuotes = true;
    } else if (c == m_separator) {
        endField();
    } else if (c == u'\n') {
        endField();
        endRow();
    } else {
        m_field += c;
    }
}

void TableReader::endField()
{
    m_fields.append(std::move(m_field));
    m_field = QString();
}

void TableReader::endRow()
{
    QStringList row = std::move(m_fields);
    m_fields = QStringList();
    m_row(std::move(row));
}

void TableReader::finish()
{
    if (m_crPending) {
        m_crPending = false;
        take(u'\r');
    }
    // A quote at the very end of the text ends the walk: the quoted field ends with it.
    if (m_quotePending)
        m_done = true;
    // A final line feed adds no empty row.
    if (m_field.isEmpty() && m_fields.isEmpty())
        return;
    endField();
    endRow();
}

Table rows(QStringView text, QChar separator)
{
    Table table;
    TableReader reader(separator, [&table](QStringList &&row) { table.append(std::move(row)); });
    reader.feed(text);
    reader.finish();
    return table;
}

QString csvRow(const QStringList &row)
{
    QString line;
    for (qsizetype i = 0; i < row.size(); ++i) {
        if (i > 0)
            line += u',';
        const QString &field = row[i];
        // A carriage return is quoted too: a reader that takes it for a line end would otherwise split the row.
        if (field.contains(u',') || field.contains(u'"') || field.contains(u'\n') || field.contains(u'\r')) {
            QString quoted = field;
            quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
            line += u'"' + quoted + u'"';
        } else {
            line += field;
        }
    }
    return line + u'\n';
}

QString tsvRow(const QStringList &row)
{
    QString line;
    for (qsizetype i = 0; i < row.size(); ++i) {
        if (i > 0)
            line += u'\t';
        QString field = row[i];
        // A carriage return would end the line for most readers, as a line feed would.
        field.replace(u'\t', u' ').replace(u'\n', u' ').replace(u'\r', u' ');
        line += field;
    }
    return line + u'\n';
}

QString csv(const Table &table)
{
    QString text;
    for (const QStringList &row : table)
        text += csvRow(row);
    return table.isEmpty() ? QStringLiteral("\n") : text;
}

QString tsv(const Table &table)
{
    QString text;
    for (const QStringList &row : table)
        text += tsvRow(row);
    return table.isEmpty() ? QStringLiteral("\n") : text;
}

namespace {

constexpr qint64 chunkBytes = 1 << 20;

// The length of the longest start of `bytes` that ends between two UTF-8 sequences: a sequence cut off by
// the end of the piece is held back for the next one.
qsizetype wholeSequences(const QByteArray &bytes)
{
    const qsizetype n = bytes.size();
    for (qsizetype back = 1; back <= 3 && back <= n; ++back) {
        const uchar c = uchar(bytes[n - back]);
        if ((c & 0xC0) == 0x80)
            continue;
        if (c >= 0xC0) {
            const qsizetype length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
            return length > back ? n - back : n;
        }
        return n;
    }
    return n;
}

// Whether the whole file is valid UTF-8, read a piece at a time; nothing when it cannot be read.
std::optional<bool> isUtf8(QFile &file)
{
    QByteArray carry;
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(chunkBytes);
        if (chunk.isEmpty() && file.error() != QFileDevice::NoError)
            return std::nullopt;
        carry += chunk;
        const qsizetype whole = wholeSequences(carry);
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // The decoding happens when the result becomes a string.
        const QString decoded = decoder.decode(QByteArrayView(carry).first(whole));
        if (decoder.hasError())
            return false;
        carry = carry.mid(whole);
    }
    // What is left over is a sequence the file cut off.
    return carry.isEmpty();
}

} // namespace

bool convertTable(const QString &source, const QString &destination)
{
    // Only a free destination is written: absent, or an empty file that reserved the name.
    if (!PendingOutput::isFree(destination)) {
        qCWarning(lcConvert) << "table: will not replace" << destination;
        return false;
    }
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        qCWarning(lcConvert) << "table: cannot open" << source << in.errorString();
        return false;
    }
    const std::optional<bool> utf8 = isUtf8(in);
    if (!utf8 || !in.seek(0)) {
        qCWarning(lcConvert) << "table: cannot read" << source << in.errorString();
        return false;
    }
    QStringDecoder decoder(*utf8 ? QStringDecoder::Utf8 : QStringDecoder::Latin1);
    const QChar separator = ext(source) == QLatin1String("tsv") ? u'\t' : u',';
    const bool toTSV = ext(destination) == QLatin1String("tsv");

    // The pending file beside the destination is opened with the first row; a source without any row leaves
    // nothing behind.
    PendingOutput pending(destination);
    QFile out(pending.path());
    QStringEncoder encoder(QStringEncoder::Utf8);
    bool opened = false, failed = false;
    TableReader reader(separator, [&](QStringList &&row) {
        if (failed)
            return;
        if (!opened) {
            if (!pending.isValid() || !out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                failed = true;
                return;
            }
            opened = true;
        }
        const QString line = toTSV ? tsvRow(row) : csvRow(row);
        if (out.write(encoder.encode(line)) < 0)
            failed = true;
    });
    while (!in.atEnd() && !failed) {
        const QByteArray chunk = in.read(chunkBytes);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError) {
            qCWarning(lcConvert) << "table: cannot read" << source << in.errorString();
            return false;
        }
        const QString text = decoder.decode(chunk);
        reader.feed(text);
    }
    reader.finish();
    if (!opened && !failed) {
        qCWarning(lcConvert) << "table: no row in" << source;
        return false;
    }
    if (!failed && !out.flush())
        failed = true;
    out.close();
    if (failed || !pending.commit()) {
        qCWarning(lcConvert) << "table: cannot write" << destination << out.errorString();
        return false;
    }
    return true;
}

} // namespace Office
