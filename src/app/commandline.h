#pragma once

#include "platform/processrole.h"
#include "ring/settingsenums.h"

#include <QString>
#include <QStringList>

#include <optional>

// Reading the process's arguments: whole-argument matches only (no prefixes, no "--opt=value"), presence
// anywhere in the list, positional values after an option's first occurrence.
namespace CommandLine {

// The position of the first argument equal to `option`.
std::optional<qsizetype> find(const QStringList &args, const QString &option);
bool has(const QStringList &args, const QString &option);
// A decimal whole number with an optional sign and nothing else.
std::optional<qint64> wholeNumber(const QString &text);

// The role the arguments choose: "--drop-action", else "--window", else "--windows" anywhere; else the ring
// process.
platform::ProcessRole role(const QStringList &args);

// "--snapshot" output [N] with the words "desktops", "column" and "arc" anywhere.
struct SnapshotArgs {
    QString path;
    std::optional<int> expanding;
    bool desktops = false;
    std::optional<WindowLayout> layout;
};
std::optional<SnapshotArgs> snapshot(const QStringList &args);

} // namespace CommandLine
