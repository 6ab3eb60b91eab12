#pragma once

#include <QList>
#include <QString>

#include <optional>

// Raw-value conversion of the closed sets whose values are stored in the settings or carried on the command
// line. Each enum specialises the templates it needs next to its own definition:
//
//     template <> std::optional<AppSet> fromRaw<AppSet>(const QString &raw);
//     template <> QList<AppSet> allCases<AppSet>();
//     QString toRaw(AppSet value);
//
// fromRaw matches exactly (case-sensitive) and gives no value for anything that is not a listed raw value.
template <class E>
std::optional<E> fromRaw(const QString &raw);

// The enums whose raw value is an integer (the mouse button) specialise this one instead.
template <class E>
std::optional<E> fromRaw(qint64 raw);

// Every case, in declaration order.
template <class E>
QList<E> allCases();
