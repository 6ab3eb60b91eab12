#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The editor child's report file: one line per fact, each appended on its own (opened, written at the end,
// closed), so a line is on disk before whatever follows it, also an exit.
//
//     saved   <path>   an output written and complete
//     writing <path>   an output being written now: if the child dies before "saved", the parent removes it
//     failed           saving failed, or the editor could not open its file
//     unavailable      the sharing service cannot take these files
//
// Paths are escaped as the drop-action child's lines are (DropProtocol).
class ReportWriter final {
public:
    // None: lines go to standard output.
    explicit ReportWriter(std::optional<QString> path = std::nullopt) : m_path(std::move(path)) {}

    // Appends one line. The file is only opened, never created: when it is missing or cannot be opened the
    // line goes to standard output instead.
    void say(const QString &line) const;
    void saved(const QStringList &paths) const;
    void writing(const QString &path) const;

    const std::optional<QString> &path() const { return m_path; }

private:
    std::optional<QString> m_path;
};

// What the parent reads back.
struct ChildReport {
    QStringList saved;
    QStringList writing; // named by "writing" lines, in order
    bool failed = false;      // a line that reads exactly "failed"
    bool unavailable = false; // a line that reads exactly "unavailable"

    static ChildReport read(const QString &text);
};
