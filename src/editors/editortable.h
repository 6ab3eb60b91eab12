#pragma once

#include "drop/dropaction.h"
#include "editors/editorwindow.h"

#include <QSize>
#include <QStringList>

#include <memory>
#include <optional>
#include <span>

// The editors of the editor child, one row each: the action it edits, the word of its window title, its
// content size, whether it takes every dropped file (the others edit the first), and its maker. The child
// makes the editor of its action from the row; each editor reads its title and size from its own row
// (EditorChild::editor). Adding an editor touches its action's row in drop/actiontable.cpp, its row here and
// the editor itself.
namespace EditorTable {

using Make = std::unique_ptr<EditorWindow> (*)(const QStringList &files, const std::optional<QString> &into,
                                               EditorWindow::Services services);

struct Row {
    DropAction::Case action;
    const char *titleWord; // not localised: the editor passes it through L()
    QSize size;
    bool allFiles;
    Make make;
};

std::span<const Row> rows();
// The editor of the action; none for the actions with no editor (Markup, the sharing actions, the conversions).
const Row *row(DropAction action);

} // namespace EditorTable
