/*
 * Pairs the picture drop actions with the functions that make their editors, in a constant table
 * handed out as a span.
 */
#include "editors/editortable.h"
#include "editors/imagecompresseditor.h"
#include "editors/redacteditor.h"

#include <array>

namespace EditorTable {

namespace {

using A = DropAction;

constexpr std::array pictureMakers{
    Maker{A::imageCompress, make<ImageCompressEditor>},
    Maker{A::redact, make<RedactEditor>},
};

} // namespace

std::span<const Maker> pictures()
{
    return pictureMakers;
}

} // namespace EditorTable
