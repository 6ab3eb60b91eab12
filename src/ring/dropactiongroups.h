#pragma once

#include "ring/rawvalue.h"

#include <QList>
#include <QString>

#include <array>

class QIcon;
class QUrl;

// What the ring's model knows of the drop actions: the two groups it offers while files are dragged, and
// the folder their results go to (where results go is a setting, DropResults). The actions themselves live
// in drop/.

// The two groups of actions the ring offers, in ring order.
enum class DropActionGroup { convert, tools };

template <> struct RawValues<DropActionGroup> {
    static constexpr std::array table{RawCase{DropActionGroup::convert, "convert"},
                                      RawCase{DropActionGroup::tools, "tools"}};
};

// The localised name of a group's slot: "Convert", "Actions".
QString title(DropActionGroup group);

// The folder that receives results.
namespace DropResultsFolder {

// "Ondrel" in the user's download folder. It need not exist.
QString path();
// Whether the folder is shown on the ring: results do not go beside the files (a missing or unknown value
// counts as the folder), the "dropFolderOnRing" setting is on, and the folder exists.
bool onRing();

} // namespace DropResultsFolder
