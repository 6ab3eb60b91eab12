#pragma once

#include "drop/dropaction.h"
#include "editors/editortable.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The editor child: "--window <action> --report <file> [--into <folder>] -- <paths…>". It shows one editor
// window, appends its result lines to the report file and ends with 0 (closed, saved, or the one-hour limit),
// 1 (failed or unavailable) or 2 (bad arguments, or an action none of its editors edits).
namespace EditorChild {

// One editor of the child, as its row in editors/editortable.h holds it: the word of its window title and its
// content size.
struct Editor {
    QString titleWord; // not localised: the editor passes it through L()
    QSize size;
    bool allFiles = false; // given every file; the others edit the first
};
// The editor of an editor action; none for every other action.
std::optional<Editor> editor(DropAction action);

// The longest an editor child lives, in seconds.
inline constexpr int limitSeconds = 3600;

// The output of a file made from `source`: its base name, " (" suffix ")", and `extension` (else the
// source's own); in `into` when given, else beside the source (the folder is made when missing). The name is
// the first free one, numbered " 2", " 3"… before the extension, and claimed at once.
QString destination(const QString &source, const QString &suffix, const std::optional<QString> &extension,
                    const std::optional<QString> &into);

// The whole child, from its process arguments to its exit status: bad arguments, and an action with no maker
// in `makers` (this child's editors, editors/editortable.h), end it with 2 at once; otherwise it starts the
// application, installs the main menu with `installMenu`, and shows the editor. It ends through the frame
// (closed, saved, failed), its one-hour limit, or SIGTERM (the output being written removed, status 15).
int run(const QStringList &arguments, std::span<const EditorTable::Maker> makers, const std::function<void()> &installMenu);

} // namespace EditorChild
