/*
 * Turns an English key into the text of the shown language and fills printf-style placeholders
 * without calling printf. L() asks AppLanguage for the language, and translate() looks the key up
 * in a table that is read from a JSON resource on first use and then kept; a key without an entry
 * comes back unchanged. When there are arguments, format() walks the text once: parseSpec() turns
 * a placeholder into a Spec, and render() converts the matching argument and pads it. The loaded
 * tables are shared between threads behind one mutex.
 */
#include "ring/localization.h"

#include "ring/applanguage.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>

#include <cmath>
#include <optional>

// The string tables are compiled into the static library; naming their initialiser here makes the linker
// keep them in every program that localises anything. Q_INIT_RESOURCE must be used outside a namespace.
static void initTranslationResources()
{
    Q_INIT_RESOURCE(ring_translations);
}

namespace {

using Table = QHash<QString, QString>;

// The cache of loaded tables by language. `loaded` may be touched only while `mutex` is held;
// translate() does both.
struct Tables {
    QMutex mutex;
    QHash<QString, Table> loaded;
};

Tables &tables()
{
    static Tables instance;
    return instance;
}

// One JSON object per language, keyed by the English text; entries that are not texts are skipped.
Table loadTable(const QString &language)
{
    // The static runs the resource registration once, before the first file is opened; without it
    // the path below might not resolve in a statically linked program.
    static const bool initialised = (initTranslationResources(), true);
    Q_UNUSED(initialised);
    Table table;
    QFile file(QStringLiteral(":/translations/%1.json").arg(language));
    // A language without a file gives an empty table, which translate() caches like any other.
    // Malformed JSON ends the same way, as its object is empty.
    if (!file.open(QIODevice::ReadOnly))
        return table;
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.value().isString())
            table.insert(it.key(), it.value().toString());
    }
    return table;
}

// A parsed placeholder: %[n$][flags][width][.precision][length]conversion.
struct Spec {
    int position = 0; // 1-based; 0 when the placeholder takes the next argument
    bool leftAlign = false;
    bool zeroPad = false;
    bool plusSign = false;
    bool spaceSign = false;
    bool alternate = false;
    int width = 0;
    std::optional<int> precision;
    QChar conversion;
};

// Widths, precisions and positions beyond this are not placeholders: they would only ask for huge texts.
constexpr int kMaxNumber = 999;

// Reads decimal digits at `i`; gives the number, or nothing when there are none or too many.
std::optional<int> readNumber(const QString &text, qsizetype &i)
{
    const qsizetype start = i;
    int number = 0;
    while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128) {
        number = number * 10 + (text[i].unicode() - '0');
        ++i;
        // Checked after each digit, so the number never gets past 9999 and cannot overflow: "999"
        // is accepted, "1000" is refused.
        if (number > kMaxNumber)
            return std::nullopt;
    }
    if (i == start)
        return std::nullopt;
    return number;
}

// Parses the placeholder that starts after the '%' at `i`; on success `i` is left on the conversion.
std::optional<Spec> parseSpec(const QString &text, qsizetype &i)
{
    Spec spec;
    qsizetype j = i;
    if (j < text.size() && text[j] >= QLatin1Char('1') && text[j] <= QLatin1Char('9')) {
        // Digits here may be a position or a width, so they are read through a copy of the index.
        // In "%2$d" the '$' confirms position 2; in "%12d" there is none, `j` stays put and the
        // digits are read again below as the width.
        qsizetype k = j;
        const std::optional<int> number = readNumber(text, k);
        if (number && k < text.size() && text[k] == QLatin1Char('$')) {
            spec.position = *number;
            j = k + 1;
        }
    }
    // Flags may come in any order and repeat. A '0' is consumed here, so "%05d" gives zeroPad and
    // width 5. The apostrophe is accepted without effect.
    for (; j < text.size(); ++j) {
        const QChar c = text[j];
        if (c == QLatin1Char('-'))
            spec.leftAlign = true;
        else if (c == QLatin1Char('0'))
            spec.zeroPad = true;
        else if (c == QLatin1Char('+'))
            spec.plusSign = true;
        else if (c == QLatin1Char(' '))
            spec.spaceSign = true;
        else if (c == QLatin1Char('#'))
            spec.alternate = true;
        else if (c != QLatin1Char('\''))
            break;
    }
    if (j < text.size() && text[j].isDigit()) {
        const std::optional<int> width = readNumber(text, j);
        if (!width)
            return std::nullopt;
        spec.width = *width;
    }
    if (j < text.size() && text[j] == QLatin1Char('.')) {
        ++j;
        // A point without digits means precision 0, as in printf: "%.f" shows 3.2 as "3". An unset
        // precision is different and leaves the default to the conversion.
        spec.precision = 0;
        if (j < text.size() && text[j].isDigit()) {
            spec.precision = readNumber(text, j);
            if (!spec.precision)
                return std::nullopt;
        }
    }
    while (j < text.size() && QStringView(u"hlqLzjt").contains(text[j]))
        ++j;
    // Only these conversions get through, all of them ASCII, so render() can switch on the Latin-1
    // character and leave the floating-point ones to its default case.
    if (j >= text.size() || !QStringView(u"@sSdDiuUxXoOcCfFeEgGaA").contains(text[j]))
        return std::nullopt;
    spec.conversion = text[j];
    i = j;
    return spec;
}

// The text for %d, %D and %i. The stored type decides, not the placeholder, so an unsigned value
// above the signed range still prints correctly.
QString integerText(const LArg &arg)
{
    const auto &value = arg.value();
    if (const auto *i = std::get_if<qint64>(&value))
        return QString::number(*i);
    if (const auto *u = std::get_if<quint64>(&value))
        return QString::number(*u);
    // Fractions are cut towards zero: 2.9 gives "2" and -2.9 gives "-2". Infinity and NaN have no
    // integer value, so they are shown by name instead of being cast.
    if (const auto *d = std::get_if<double>(&value))
        return std::isfinite(*d) ? QString::number(static_cast<qint64>(std::trunc(*d))) : QString::number(*d);
    return std::get<QString>(value); // a text given for a number shows as the text
}

// The text for %u, %x and %o. A negative integer wraps to its 64-bit two's complement, so -1 in
// base 16 gives sixteen f's. Infinity and NaN count as 0, and a text is returned as it is, in its
// own case.
QString unsignedText(const LArg &arg, int base, bool upper)
{
    const auto &value = arg.value();
    quint64 number = 0;
    if (const auto *i = std::get_if<qint64>(&value))
        number = static_cast<quint64>(*i);
    else if (const auto *u = std::get_if<quint64>(&value))
        number = *u;
    else if (const auto *d = std::get_if<double>(&value))
        number = std::isfinite(*d) ? static_cast<quint64>(static_cast<qint64>(std::trunc(*d))) : 0;
    else
        return std::get<QString>(value);
    QString text = QString::number(number, base);
    return upper ? text.toUpper() : text;
}

QString floatText(const LArg &arg, const Spec &spec)
{
    const auto &value = arg.value();
    double number = 0;
    if (const auto *i = std::get_if<qint64>(&value))
        number = static_cast<double>(*i);
    else if (const auto *u = std::get_if<quint64>(&value))
        number = static_cast<double>(*u);
    else if (const auto *d = std::get_if<double>(&value))
        number = *d;
    else
        return std::get<QString>(value);
    const char conversion = spec.conversion.toLatin1();
    // QString::number has no hexadecimal floating-point format, so %a and %A are shown in the
    // decimal 'g' form.
    const char qtFormat = (conversion == 'a' || conversion == 'A') ? 'g' : conversion;
    QString text = QString::number(number, qtFormat == 'F' ? 'f' : qtFormat, spec.precision.value_or(6));
    // Digits have no case; this matters for infinity and NaN, which %F shows in capitals.
    if (conversion == 'F')
        text = text.toUpper();
    return text;
}

// Works in three steps whose order matters: convert the argument, add a sign, then pad to the
// width, so that the sign counts towards the width. `numeric` stays false for texts and
// characters, which get neither a sign nor zero padding.
QString render(const Spec &spec, const LArg &arg)
{
    const char conversion = spec.conversion.toLatin1();
    QString text;
    bool numeric = true;
    switch (conversion) {
    case '@':
    case 's':
    case 'S':
        numeric = false;
        text = arg.text();
        // The precision is a maximum length for %s, counted in UTF-16 units: "%.3s" shows "window"
        // as "win". %@ ignores it.
        if (conversion != '@' && spec.precision)
            text.truncate(*spec.precision);
        break;
    case 'c':
    case 'C': {
        numeric = false;
        const auto &value = arg.value();
        if (const auto *s = std::get_if<QString>(&value)) {
            text = s->left(1);
        } else {
            const qint64 code = std::holds_alternative<qint64>(value) ? std::get<qint64>(value)
                                : std::holds_alternative<quint64>(value)
                                    ? static_cast<qint64>(std::get<quint64>(value))
                                    : 0;
            // Zero, values above U+10FFFF and the surrogate range are not characters and leave the
            // text empty.
            if (code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF)) {
                const char32_t point = static_cast<char32_t>(code);
                text = QString::fromUcs4(&point, 1);
            }
        }
        break;
    }
    case 'd':
    case 'D':
    case 'i':
        text = integerText(arg);
        break;
    case 'u':
    case 'U':
        text = unsignedText(arg, 10, false);
        break;
    case 'x':
    case 'X':
        text = unsignedText(arg, 16, conversion == 'X');
        if (spec.alternate && text != QLatin1String("0"))
            text.prepend(conversion == 'X' ? QLatin1String("0X") : QLatin1String("0x"));
        break;
    case 'o':
    case 'O':
        text = unsignedText(arg, 8, false);
        break;
    default:
        text = floatText(arg, spec);
        break;
    }
    // A negative number already carries its sign. Otherwise '+' wins over the space flag: "%+d"
    // shows 5 as "+5". The unsigned conversions take no sign, nor does a text given for a number.
    if (numeric && !text.startsWith(QLatin1Char('-')) && (spec.plusSign || spec.spaceSign)) {
        const bool isNumber = !std::holds_alternative<QString>(arg.value());
        if (isNumber && QStringView(u"dDifFeEgGaA").contains(spec.conversion))
            text.prepend(spec.plusSign ? QLatin1Char('+') : QLatin1Char(' '));
    }
    // The width is a minimum and never cuts a longer text. Left alignment is tested first, so it
    // overrides zero padding.
    if (text.size() < spec.width) {
        const qsizetype fill = spec.width - text.size();
        if (spec.leftAlign) {
            text.append(QString(fill, QLatin1Char(' ')));
        } else if (spec.zeroPad && numeric && !std::holds_alternative<QString>(arg.value())) {
            // Zeros go between the sign and the digits: "%05d" with -42 has a fill of 2 and gives
            // "-0042".
            const bool signed_ = !text.isEmpty() && QStringView(u"+- ").contains(text[0]);
            text.insert(signed_ ? 1 : 0, QString(fill, QLatin1Char('0')));
        } else {
            text.prepend(QString(fill, QLatin1Char(' ')));
        }
    }
    return text;
}

} // namespace

QString LArg::text() const
{
    if (const auto *i = std::get_if<qint64>(&m_value))
        return QString::number(*i);
    if (const auto *u = std::get_if<quint64>(&m_value))
        return QString::number(*u);
    // Shortest means just enough digits to read the same double back: 0.1 gives "0.1" and 12.0
    // gives "12".
    if (const auto *d = std::get_if<double>(&m_value))
        return QString::number(*d, 'g', QLocale::FloatingPointShortest);
    return std::get<QString>(m_value);
}

QString L(const QString &key)
{
    return localization::translate(key, AppLanguage::showing());
}

namespace localization {

// Only the format is scanned, never the inserted arguments, so a '%' inside an argument stays as
// it is. A literal percent sign must be doubled in the format: in "5% done" the "% d" is a valid
// placeholder with the space flag.
QString format(const QString &format, const QList<LArg> &args)
{
    QString out;
    out.reserve(format.size());
    qsizetype next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] != QLatin1Char('%')) {
            out.append(format[i]);
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == QLatin1Char('%')) {
            out.append(QLatin1Char('%'));
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        const std::optional<Spec> spec = parseSpec(format, end);
        if (!spec) {
            // Only the '%' is copied here; the characters after it go through the loop as ordinary
            // text. A lone '%' at the end also lands here.
            out.append(QLatin1Char('%'));
            continue;
        }
        // A numbered placeholder does not advance `next`: "%2$@ %@" takes the second argument and
        // then the first.
        const qsizetype index = spec->position > 0 ? spec->position - 1 : next++;
        if (index < args.size())
            out.append(render(*spec, args[index]));
        else
            out.append(QStringView(format).mid(i, end - i + 1));
        // `end` is on the conversion character, and the loop's own increment steps past it.
        i = end;
    }
    return out;
}

QString translate(const QString &key, const QString &language)
{
    if (language.isEmpty())
        return key;
    Tables &all = tables();
    // Held while the table loads too, so two threads asking for a new language read its file once.
    // The result is copied out before the lock is released.
    QMutexLocker lock(&all.mutex);
    auto loaded = all.loaded.find(language);
    if (loaded == all.loaded.end())
        loaded = all.loaded.insert(language, loadTable(language));
    return loaded->value(key, key);
}

} // namespace localization
