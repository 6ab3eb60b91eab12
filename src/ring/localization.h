#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

#include <concepts>
#include <variant>

// One argument of a localised format: an integer, a floating-point number or a text.
class LArg final {
public:
    template <std::signed_integral T>
    LArg(T value) : m_value(static_cast<qint64>(value)) {}
    template <std::unsigned_integral T>
    LArg(T value) : m_value(static_cast<quint64>(value)) {}
    LArg(bool value) : m_value(static_cast<qint64>(value)) {}
    LArg(double value) : m_value(value) {}
    LArg(float value) : m_value(static_cast<double>(value)) {}
    LArg(const QString &value) : m_value(value) {}
    LArg(QStringView value) : m_value(value.toString()) {}
    LArg(QLatin1String value) : m_value(QString(value)) {}
    LArg(const char *value) : m_value(QString::fromUtf8(value)) {}

    // The argument as %@ shows it: numbers in their shortest C-locale form.
    QString text() const;
    const std::variant<qint64, quint64, double, QString> &value() const { return m_value; }

private:
    std::variant<qint64, quint64, double, QString> m_value;
};

// The text of `key` in the language this process shows; the English key itself when the language's table
// has no entry for it.
QString L(const QString &key);

// L(key) used as a printf-style format and filled with the arguments, without locale-specific formatting:
// L("%@ more apps", 12) gives "12 more apps".
template <class First, class... Rest>
QString L(const QString &key, const First &first, const Rest &...rest);

namespace localization {

// Fills a printf-style format with the arguments by our own substitution, never by printf, so a translation
// with the wrong placeholders shows a wrong text and cannot crash: %@ and %s take any argument as text,
// %d %i %u %x %X %o %c take integers, %f %e %g %a (with flags, width and precision) take numbers; length
// modifiers (l, ll, q, h, z…) are accepted and ignored; %1$@ style positions pick an argument by number;
// %% is a percent sign. A placeholder without an argument (past the end, or position 0) and anything that
// is not a placeholder are copied as written.
QString format(const QString &format, const QList<LArg> &args);

// The entry of `key` in the table of `language`, or the key when there is none.
QString translate(const QString &key, const QString &language);

} // namespace localization

template <class First, class... Rest>
QString L(const QString &key, const First &first, const Rest &...rest)
{
    return localization::format(L(key), QList<LArg>{LArg(first), LArg(rest)...});
}
