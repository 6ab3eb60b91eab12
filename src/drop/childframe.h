#pragma once

#include "drop/dropaction.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The frame every child of a drop stands in (the drop-action children and the editor child): one command
// line, read by the child and written by the ring; the stop on SIGTERM; the arguments its Qt application is
// made with.
namespace ChildFrame {

// The modes of the children's command lines: a drop action's child, and the editor child.
inline const QString dropActionMode = QStringLiteral("--drop-action");
inline const QString editorMode = QStringLiteral("--window");

// "<mode> <action> [--report <file>] [--into <folder>] -- <paths…>".
struct Command {
    DropAction action = DropAction::zip;
    QStringList files;             // the arguments after the first "--", in order
    std::optional<QString> into;   // the results folder
    std::optional<QString> report; // the report file
    friend bool operator==(const Command &, const Command &) = default;
};

// The command line for a child started in `mode`, without the program.
QStringList arguments(const QString &mode, const Command &command);

// The command of the whole command line (the program's own path first), each argument's bytes kept in its
// text (platform/rawnames.h). Only arguments before the first "--" are read as markers: every one after it
// is a file. The action is the argument after the first `mode`, an option's value the argument after its
// first occurrence. Paths (files, folder and report) are made absolute against the working folder, so that
// every line the child reports names its file by an absolute path. None for bad arguments: no "--", no
// `mode`, or no action's raw value after it.
std::optional<Command> parse(const QString &mode, const QStringList &arguments);
// The command with every file and results folder whose name is not UTF-8 reached through a link
// (drop/givennames.h), so that the child can open it; none when one cannot be (logged).
std::optional<Command> reachable(const Command &command);

// Removes what a child that ends before its time leaves: the output being written with its leftovers, and
// the working files.
void removeUnfinished();

// Makes SIGTERM stop the child from a thread of its own: `first` runs (a running converter killed), the
// output being written and its leftovers are removed with the working files, and the process ends with 15
// at once, printing nothing more (removeUnfinished). False (logged) when SIGTERM keeps its default action.
bool watchStop(std::function<void()> first = {});

// The arguments a child's Qt application is made with: the program's name alone, so that whatever the
// child was given is never read as a Qt option. They live as long as the process, as Qt wants.
struct QtArguments {
    int &argc;
    char **argv;
};
QtArguments qtArguments();

} // namespace ChildFrame
