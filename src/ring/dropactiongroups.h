#pragma once

#include "ring/rawvalue.h"

#include <QList>
#include <QString>

#include <array>

class QIcon;
class QUrl;

// What the ring's model knows of the drop actions: the two groups it offers while files are dragged, and
// where their results go. The actions themselves live in drop/.

// The two groups of actions the ring offers, in ring order.
enum class DropActionGroup { convert, tools };

// Where results go: the results folder in Downloads, or next to the dropped files.
enum class DropResults { ondrelFolder, beside };

template <> struct RawValues<DropActionGroup> {
    static constexpr std::array table{RawCase{DropActionGroup::convert, "convert"},
                                      RawCase{DropActionGroup::tools, "tools"}};
};

template <> struct RawValues<DropResults> {
    static constexpr std::array table{RawCase{DropResults::ondrelFolder, "ondrelFolder"},
                                      RawCase{DropResults::beside, "beside"}};
};

// The localised name of a group's slot: "Convert", "Actions".
QString title(DropActionGroup group);
// The picture of a group's slot on the ring, 128 by 128 points, for the dragged files: the group's tinted
// plate and symbol, with the icon of the first dragged file in its corner; a new picture on every call.
QIcon icon(DropActionGroup group, bool dark, const QList<QUrl> &files);

// The folder that receives results.
namespace DropResultsFolder {

// "Ondrel" in the user's download folder. It need not exist.
QString path();
// Whether the folder is shown on the ring: results do not go beside the files (a missing or unknown value
// counts as the folder), the "dropFolderOnRing" setting is on, and the folder exists.
bool onRing();

} // namespace DropResultsFolder
