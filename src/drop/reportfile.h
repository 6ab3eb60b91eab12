#pragma once

#include "drop/outcome.h"

#include <QString>
#include <QStringList>

#include <optional>

// A child's report to the ring, one writer and one reader for every child: protocol lines (drop/outcome.h:
// a kind word, a tab, an escaped value) either streamed on standard output, which the ring reads while the
// child works (the drop-action children: progress, then the outcome), or appended to a report file that the
// ring made and reads when the child has ended (the editor child, whose window may outlive any pipe reader's
// interest, and whose lines must be on disk before an exit). Besides the outcome lines the editor writes:
//
//     writing <path>   an output being written now: if the child dies before "saved", the parent removes it
//     failed           saving failed, or the editor could not open its file
//     unavailable      the sharing service cannot take these files
class ReportWriter final {
public:
    // None: lines go to standard output.
    explicit ReportWriter(std::optional<QString> path = std::nullopt) : m_path(std::move(path)) {}

    // Writes the lines, each with its line feed, whole and at once, from any thread. A report file is only
    // opened for appending, never created: when it is missing or cannot be opened the lines go to standard
    // output instead.
    void say(const QStringList &lines) const;
    void say(const QString &line) const { say(QStringList{line}); }
    void saved(const QStringList &paths) const;
    void writing(const QString &path) const;

    const std::optional<QString> &path() const { return m_path; }

private:
    std::optional<QString> m_path;
};

// What the parent reads back, line by line as the child writes them or from a whole report.
struct ChildReport {
    DropActionOutcome outcome;      // the outcome lines
    QStringList writing;            // named by "writing" lines, in order
    std::optional<QString> problem; // the last "problem" line's sentence
    bool failed = false;            // a line that reads exactly "failed"
    bool unavailable = false;       // a line that reads exactly "unavailable"

    // Takes one line (without its line feed); what it was, for a parent that shows progress.
    DropProtocol::Line take(const QString &line);
    static ChildReport read(const QString &text);
};
