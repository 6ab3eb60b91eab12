#pragma once

#include "ring/dropactiongroups.h"
#include "ring/settingsschema.h"

// The drop actions. The ring's model needs their groups and the place of their results too, so those facts
// live in ring/dropactiongroups.h and the settings schema; these are the names the drop code reads them by.
class DropAction final {
public:
    using Group = DropActionGroup;
    using Results = DropResults;

    static constexpr const char *resultsKey = Settings::dropResultsKey;
    static constexpr const char *folderOnRingKey = Settings::dropFolderOnRingKey;
};
