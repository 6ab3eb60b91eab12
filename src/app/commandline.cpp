/*
 * Answers questions about an argument list and keeps no state: the role and snapshot readers rest
 * on the same whole-argument search.
 */
#include "app/commandline.h"

#include <limits>

namespace CommandLine {

std::optional<qsizetype> find(const QStringList &args, const QString &option)
{
    const qsizetype i = args.indexOf(option);
    return i < 0 ? std::nullopt : std::optional(i);
}

bool has(const QStringList &args, const QString &option)
{
    return args.contains(option);
}

std::optional<qint64> wholeNumber(const QString &text)
{
    // toLongLong alone would accept surrounding spaces; a number here is digits with an optional sign.
    if (text.isEmpty() || text.trimmed() != text)
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    return ok ? std::optional(value) : std::nullopt;
}

platform::ProcessRole role(const QStringList &args)
{
    if (has(args, QStringLiteral("--drop-action")))
        return platform::ProcessRole::dropAction;
    if (has(args, QStringLiteral("--window")))
        return platform::ProcessRole::editor;
    if (has(args, QStringLiteral("--windows")))
        return platform::ProcessRole::windows;
    return platform::ProcessRole::ring;
}

std::optional<SnapshotArgs> snapshot(const QStringList &args)
{
    const std::optional<qsizetype> i = find(args, QStringLiteral("--snapshot"));
    // An option standing last has no path after it, so the whole request is dropped.
    if (!i || *i + 1 >= args.size())
        return std::nullopt;
    SnapshotArgs a;
    a.path = args[*i + 1];
    if (*i + 2 < args.size()) {
        // The number is optional: a word here, such as "arc", leaves expanding empty and is still
        // found by the searches below.
        if (const auto n = wholeNumber(args[*i + 2])) {
            // Compared in 64 bits before the cast: 3000000000 parses but does not fit an int, so
            // it becomes -1.
            const bool fits = *n >= std::numeric_limits<int>::min() && *n <= std::numeric_limits<int>::max();
            a.expanding = fits ? int(*n) : -1; // beyond any ring: names no slot
        }
    }
    a.desktops = has(args, QStringLiteral("desktops"));
    // With both words present column wins; with neither, layout stays empty.
    if (has(args, QStringLiteral("column")))
        a.layout = WindowLayout::column;
    else if (has(args, QStringLiteral("arc")))
        a.layout = WindowLayout::arc;
    return a;
}

} // namespace CommandLine
