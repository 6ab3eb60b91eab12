/*
 * Turns the result of a drop action into lines of text and back. helperOutput writes an outcome
 * through line and escape, and DropActionOutcome::take rebuilds it one line at a time through
 * unescape. DropProtocol::read picks out the progress and problem lines, which are not part of an
 * outcome. A new kind of outcome line has to be added to both take and helperOutput, or it is lost
 * on the way.
 */
#include "drop/outcome.h"

#include <cctype>

namespace DropProtocol {

QString escape(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        switch (u) {
        case u'\\': out += QLatin1String("\\\\"); continue;
        case u'\n': out += QLatin1String("\\n"); continue;
        case u'\t': out += QLatin1String("\\t"); continue;
        case u'\r': out += QLatin1String("\\r"); continue;
        default: break;
        }
        // Other controls, and the separators that some readers take for a line end.
        if (u < 0x20 || u == 0x7f)
            out += QStringLiteral("\\x%1").arg(uint(u), 2, 16, QLatin1Char('0'));
        else if ((u >= 0x80 && u < 0xa0) || u == 0x2028 || u == 0x2029)
            out += QStringLiteral("\\u%1").arg(uint(u), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

// Reads left to right in one pass, so an escaped backslash followed by the letter n gives a
// backslash and an n, not a line feed. Chained replacements would get this wrong.
QString unescape(const QString &value)
{
    if (!value.contains(QLatin1Char('\\')))
        return value;
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        // A backslash at the very end has nothing to escape and is kept.
        if (c != QLatin1Char('\\') || i + 1 >= value.size()) {
            out += c;
            continue;
        }
        const QChar next = value[i + 1];
        // \xHH and \uHHHH: exactly that many hexadecimal digits, else the backslash is kept as written.
        auto hex = [&](qsizetype digits) {
            const QString code = value.mid(i + 2, digits);
            // Near the end of the value mid returns fewer characters, so a cut-off escape such as
            // \x1 fails here and stays as written.
            bool ok = code.size() == digits;
            for (const QChar d : code)
                ok = ok && d.unicode() < 128 && std::isxdigit(int(d.unicode()));
            if (!ok)
                return false;
            out += QChar(char16_t(code.toUInt(nullptr, 16)));
            // Skips the letter and the digits; the loop's own increment covers the backslash. For
            // \x1b at index 0, i becomes 3 and the next round starts at 4.
            i += 1 + digits;
            return true;
        };
        switch (next.unicode()) {
        case u'\\': out += QLatin1Char('\\'); ++i; break;
        case u'n': out += QLatin1Char('\n'); ++i; break;
        case u't': out += QLatin1Char('\t'); ++i; break;
        case u'r': out += QLatin1Char('\r'); ++i; break;
        case u'x':
            if (!hex(2))
                out += c;
            break;
        case u'u':
            if (!hex(4))
                out += c;
            break;
        default: out += c; break; // not an escape of ours: kept as written
        }
    }
    return out;
}

// A missing value gives the bare kind, while an empty one still gets its tab. The kind itself is
// not escaped, so it must hold no tab or line feed.
QString line(const QString &kind, const std::optional<QString> &value)
{
    return value ? kind + QLatin1Char('\t') + escape(*value) : kind;
}

Line read(const QString &text)
{
    Line result;
    if (text.startsWith(QLatin1String("problem\t"))) {
        result.kind = Line::Kind::problem;
        // 8 is the length of the prefix with its tab; for progress below it is 9.
        result.problem = unescape(text.mid(8));
    } else if (text.startsWith(QLatin1String("progress\t"))) {
        bool ok = false;
        const int percent = text.mid(9).toInt(&ok);
        // A value that is no whole number leaves the line as other. The range is not checked: a
        // percent above 100 is passed on.
        if (ok) {
            result.kind = Line::Kind::progress;
            result.percent = percent;
        }
    }
    return result;
}

} // namespace DropProtocol

// List kinds add an entry with each line, while why and text keep the last value. Since empty
// fields are dropped, a kind with a tab and no value, such as "saved" and a tab, is refused.
bool DropActionOutcome::take(const QString &line)
{
    // At most two fields, split at the first tab; empty fields are dropped.
    QStringList fields;
    const qsizetype tab = line.indexOf(QLatin1Char('\t'));
    for (const QString &field : {tab < 0 ? line : line.left(tab), tab < 0 ? QString() : line.mid(tab + 1)})
        if (!field.isEmpty())
            fields << field;
    if (fields.size() == 2 && fields[0] == QLatin1String("saved"))
        saved << DropProtocol::unescape(fields[1]);
    else if (fields.size() == 2 && fields[0] == QLatin1String("failed"))
        failed << DropProtocol::unescape(fields[1]);
    else if (fields.size() == 2 && fields[0] == QLatin1String("why"))
        why = DropProtocol::unescape(fields[1]);
    else if (fields.size() == 2 && fields[0] == QLatin1String("skipped"))
        skipped << DropProtocol::unescape(fields[1]);
    else if (fields.size() == 2 && fields[0] == QLatin1String("text"))
        text = DropProtocol::unescape(fields[1]);
    else if (fields.size() == 1 && fields[0] == QLatin1String("copied"))
        copiedText = true;
    else
        return false;
    return true;
}

QString DropActionOutcome::helperOutput() const
{
    QStringList lines;
    for (const QString &path : saved)
        lines << DropProtocol::line(QStringLiteral("saved"), path);
    for (const QString &path : failed)
        lines << DropProtocol::line(QStringLiteral("failed"), path);
    if (!why.isEmpty())
        lines << DropProtocol::line(QStringLiteral("why"), why);
    for (const QString &path : skipped)
        lines << DropProtocol::line(QStringLiteral("skipped"), path);
    // The text travels only when the flag is set; a text left in the outcome without it is not
    // sent.
    if (copiedText) {
        if (!text.isEmpty())
            lines << DropProtocol::line(QStringLiteral("text"), text);
        lines << QStringLiteral("copied");
    }
    return lines.join(QLatin1Char('\n'));
}
