/*
 * Finds an editor's row or maker by scanning a short list for the action; the first match wins.
 */
#include "editors/editortable.h"

#include <array>

namespace EditorTable {

namespace {

using A = DropAction;

// Static storage, so the span from rows() and the pointers from row() stay valid as long as the
// program runs.
constexpr std::array table{
    Row{A::imageCompress, "Compress", {540, 360}, true},
    Row{A::videoSmaller, "Compress", {520, 330}, true},
    Row{A::trim, "Trim", {760, 500}, false},
    Row{A::split, "Split", {780, 600}, false},
    Row{A::speed, "Speed", {760, 540}, false},
    Row{A::redact, "Redact", {900, 680}, false},
    Row{A::crop, "Crop", {820, 680}, false},
    Row{A::snapshot, "Snapshots", {780, 660}, false},
    Row{A::videoRedact, "Redact", {840, 720}, false},
};

} // namespace

std::span<const Row> rows()
{
    return table;
}

const Row *row(DropAction action)
{
    for (const Row &row : table)
        if (row.action == action.value())
            return &row;
    return nullptr;
}

// The result is a function pointer that can be null, so test it before calling.
Make find(std::span<const Maker> makers, DropAction action)
{
    for (const Maker &maker : makers)
        if (maker.action == action.value())
            return maker.make;
    return nullptr;
}

} // namespace EditorTable
