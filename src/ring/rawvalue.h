#pragma once

#include <QList>
#include <QString>

#include <array>
#include <cstddef>
#include <optional>
#include <type_traits>

// Raw values of the closed sets whose values are stored in the settings, in stored files or carried on the
// command line. A closed set declares one table, next to its own definition, and nothing else:
//
//     template <> struct RawValues<AppSet> {
//         static constexpr std::array table{RawCase{AppSet::dockAndOpen, "dockAndOpen"}, …};
//     };
//
// The table lists every case once, in declaration order, with its raw value: a text, or an integer for the
// sets whose raw value is a number (the mouse button). toRaw, fromRaw and allCases read that table.
template <class E>
struct RawValues;

template <class E, class Raw>
struct RawCase {
    E value;
    Raw raw;
};
template <class E>
RawCase(E, const char *) -> RawCase<E, const char *>;
template <class E>
RawCase(E, int) -> RawCase<E, int>;

namespace rawvalue {

template <class E>
using RawOf = decltype(RawValues<E>::table[0].raw);

template <class E>
concept TextRaw = std::is_same_v<std::remove_cvref_t<RawOf<E>>, const char *>;

template <class E>
concept IntegerRaw = std::is_same_v<std::remove_cvref_t<RawOf<E>>, int>;

} // namespace rawvalue

// The raw value of a case: a text for text tables, an int for integer tables.
template <class E>
    requires rawvalue::TextRaw<E>
QString toRaw(E value)
{
    for (const auto &entry : RawValues<E>::table) {
        if (entry.value == value)
            return QString::fromLatin1(entry.raw);
    }
    return {};
}

template <class E>
    requires rawvalue::IntegerRaw<E>
int toRaw(E value)
{
    for (const auto &entry : RawValues<E>::table) {
        if (entry.value == value)
            return entry.raw;
    }
    return 0;
}

// The case of a raw value: an exact (case-sensitive) match, and no value for anything that is not listed.
template <class E>
    requires rawvalue::TextRaw<E>
std::optional<E> fromRaw(const QString &raw)
{
    for (const auto &entry : RawValues<E>::table) {
        if (raw == QLatin1String(entry.raw))
            return entry.value;
    }
    return std::nullopt;
}

template <class E>
    requires rawvalue::IntegerRaw<E>
std::optional<E> fromRaw(qint64 raw)
{
    for (const auto &entry : RawValues<E>::table) {
        if (raw == entry.raw)
            return entry.value;
    }
    return std::nullopt;
}

// Every case, in declaration order.
template <class E>
QList<E> allCases()
{
    QList<E> cases;
    cases.reserve(qsizetype(RawValues<E>::table.size()));
    for (const auto &entry : RawValues<E>::table)
        cases.append(entry.value);
    return cases;
}
