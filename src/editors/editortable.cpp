#include "editors/editortable.h"

#include "editors/compresseditor.h"
#include "editors/cropeditor.h"
#include "editors/imagecompresseditor.h"
#include "editors/redacteditor.h"
#include "editors/snapshoteditor.h"
#include "editors/speededitor.h"
#include "editors/spliteditor.h"
#include "editors/trimeditor.h"
#include "editors/videoredacteditor.h"

#include <array>
#include <type_traits>

namespace EditorTable {

namespace {

// An editor of every file when its window takes the list, else of the first.
template <class Window>
std::unique_ptr<EditorWindow> make(const QStringList &files, const std::optional<QString> &into, EditorWindow::Services services)
{
    if constexpr (std::is_constructible_v<Window, const QStringList &, const std::optional<QString> &, EditorWindow::Services>)
        return std::make_unique<Window>(files, into, std::move(services));
    else
        return std::make_unique<Window>(files.first(), into, std::move(services));
}

using A = DropAction;

constexpr std::array table{
    Row{A::imageCompress, "Compress", {540, 360}, true, make<ImageCompressEditor>},
    Row{A::videoSmaller, "Compress", {520, 330}, true, make<CompressEditor>},
    Row{A::trim, "Trim", {760, 500}, false, make<TrimEditor>},
    Row{A::split, "Split", {780, 600}, false, make<SplitEditor>},
    Row{A::speed, "Speed", {760, 540}, false, make<SpeedEditor>},
    Row{A::redact, "Redact", {900, 680}, false, make<RedactEditor>},
    Row{A::crop, "Crop", {820, 680}, false, make<CropEditor>},
    Row{A::snapshot, "Snapshots", {780, 660}, false, make<SnapshotEditor>},
    Row{A::videoRedact, "Redact", {840, 720}, false, make<VideoRedactEditor>},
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

} // namespace EditorTable
