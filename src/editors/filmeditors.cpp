/*
 * Pairs the film and speed drop actions with the functions that make their editors, in two
 * constant tables handed out as spans. The tables live for the whole run, so a span stays valid
 * however long a caller keeps it.
 */
#include "editors/compresseditor.h"
#include "editors/cropeditor.h"
#include "editors/editortable.h"
#include "editors/snapshoteditor.h"
#include "editors/speededitor.h"
#include "editors/spliteditor.h"
#include "editors/trimeditor.h"
#include "editors/videoredacteditor.h"

#include <array>

namespace EditorTable {

namespace {

using A = DropAction;

constexpr std::array filmMakers{
    Maker{A::videoSmaller, make<CompressEditor>},
    Maker{A::trim, make<TrimEditor>},
    Maker{A::split, make<SplitEditor>},
    Maker{A::crop, make<CropEditor>},
    Maker{A::snapshot, make<SnapshotEditor>},
    Maker{A::videoRedact, make<VideoRedactEditor>},
};

constexpr std::array speedMakers{
    Maker{A::speed, make<SpeedEditor>},
};

} // namespace

std::span<const Maker> films()
{
    return filmMakers;
}

std::span<const Maker> speed()
{
    return speedMakers;
}

} // namespace EditorTable
