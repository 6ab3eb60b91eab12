#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What a drop action did, and the line protocol in which a child tells its parent. One line per fact, a
// kind word, a tab and a value:
//
//     progress <percent>   while working, 0 to 100
//     problem  <sentence>  the work stopped on a problem the user must read
//     saved    <path>      an output written
//     failed   <path>      an input that produced nothing
//     skipped  <path>      an input left alone: it has the action's format already
//     why      <sentence>  what kept the first failed input from giving anything, when the child knows
//     text     <text>      the text copied (the parent puts it on the clipboard)
//     copied               text was copied
//
// Values are escaped so that no value can end a line or start another: a backslash, a line feed, a tab, a
// carriage return and every other control character are written as backslash escapes ("\\", "\n", "\t",
// "\r", "\xHH", "\uHHHH"). Lines that name no known kind are ignored.
struct DropActionOutcome {
    QStringList saved;  // every output written, in the order written (absolute paths)
    QStringList failed; // every input that produced nothing, in input order
    QStringList skipped; // every input left alone because it has the target format already, in input order
    QString why;        // what kept the first failed input from giving anything; empty when not known
    bool copiedText = false;
    QString text;       // what was copied, when copiedText

    friend bool operator==(const DropActionOutcome &, const DropActionOutcome &) = default;

    // Takes one line (without its line feed) into the outcome; false when it is no outcome line.
    bool take(const QString &line);
    // The outcome block: saved lines, failed lines, the why line, skipped lines, then the text and copied lines;
    // no line feed after the last line.
    QString helperOutput() const;
};

namespace DropProtocol {

QString escape(const QString &value);
QString unescape(const QString &value);
// One protocol line, without its line feed: the kind, and a tab and the escaped value when there is one.
QString line(const QString &kind, const std::optional<QString> &value = std::nullopt);

// One line the parent reads while the child works.
struct Line {
    enum class Kind { progress, problem, other };
    Kind kind = Kind::other;
    int percent = 0;  // progress
    QString problem;  // problem, unescaped
};
// A "progress" line whose value is a whole number, a "problem" line, or any other line (kept as output).
Line read(const QString &line);

} // namespace DropProtocol
