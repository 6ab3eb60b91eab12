#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The text form of GSettings values (GVariant text format), for the few types the desktop settings we use
// hold: booleans, floating-point numbers and arrays of strings.
namespace platform::gvarianttext {

// "true" / "false"; none for anything else.
std::optional<bool> toBool(const QString &text);
// A number ("0.25", "1000.0", "1e3", "3", or typed "double 2.5"); none for anything else.
std::optional<double> toDouble(const QString &text);
// "['a', "b"]", "@as []"; none for anything else (a malformed element spoils the whole array).
std::optional<QStringList> toStringArray(const QString &text);

QString fromBool(bool value);
// Always with a decimal point or an exponent, so that it reads back as a double ("1000.0").
QString fromDouble(double value);
QString quoted(const QString &text);

} // namespace platform::gvarianttext
