#pragma once

#include "drop/dropaction.h"
#include "editors/editorwindow.h"

#include <QSize>
#include <QStringList>

#include <memory>
#include <optional>
#include <span>

// The editors of the editor children, one row each: the action it edits, the word of its window title, its
// content size and whether it takes every dropped file (the others edit the first). Each editor reads its
// title and size from its own row (EditorChild::editor). The makers are apart, one list per editor child
// (drop/editorexecutable.h), so that a child links the editors it opens and no other: the child makes the
// editor of its action from its own list. Adding an editor touches its action's row in drop/actiontable.cpp
// (which names its child), its row here, its maker in its child's list and the editor itself.
namespace EditorTable {

struct Row {
    DropAction::Case action;
    const char *titleWord; // not localised: the editor passes it through L()
    QSize size;
    bool allFiles;
};

std::span<const Row> rows();
// The editor of the action; none for the actions with no editor (Markup, the sharing actions, the conversions).
const Row *row(DropAction action);

using Make = std::unique_ptr<EditorWindow> (*)(const QStringList &files, const std::optional<QString> &into,
                                               EditorWindow::Services services);
struct Maker {
    DropAction::Case action;
    Make make;
};
// The maker of the action in `makers`; null when it is not there.
Make find(std::span<const Maker> makers, DropAction action);

// The film editors' makers ("ondrel-editor", filmeditors.cpp): FFmpeg and Qt.
std::span<const Maker> films();
// The speed editor's ("ondrel-editor-speed", filmeditors.cpp): the film editors' and FFmpeg's filters.
std::span<const Maker> speed();
// The picture editors' ("ondrel-editor-pictures", pictureeditors.cpp in ondrel_editors_pictures).
std::span<const Maker> pictures();

// An editor of every file when its window takes the list, else of the first.
template <class Window>
std::unique_ptr<EditorWindow> make(const QStringList &files, const std::optional<QString> &into, EditorWindow::Services services)
{
    if constexpr (std::is_constructible_v<Window, const QStringList &, const std::optional<QString> &, EditorWindow::Services>)
        return std::make_unique<Window>(files, into, std::move(services));
    else
        return std::make_unique<Window>(files.first(), into, std::move(services));
}

} // namespace EditorTable
