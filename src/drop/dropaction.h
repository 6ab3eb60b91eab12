#pragma once

#include "ring/rawvalue.h"

#include <QList>
#include <QString>

class QIcon;
class QUrl;

// The drop actions offered on the ring while files are dragged, and where their results go.
class DropAction final {
public:
    // The two groups of actions the ring offers, in ring order.
    enum class Group { convert, tools };
    // Where results go: the results folder in Downloads, or next to the dropped files.
    enum class Results { ondrelFolder, beside };

    // Settings keys: the Results raw value, and whether the results folder is shown on the ring.
    static constexpr const char *resultsKey = "dropResults";
    static constexpr const char *folderOnRingKey = "dropFolderOnRing";

    // The folder that receives results: "Ondrel" in the user's download folder. It need not exist.
    static QString folder();
    // Whether the results folder is shown on the ring: results do not go beside the files, the setting is on,
    // and the folder exists.
    static bool folderOnRing();

    static QString title(Group group);
    // The picture of a group's slot on the ring, 128 by 128 points, for the dragged files
    // (dropactionicon.cpp).
    static QIcon icon(Group group, bool dark, const QList<QUrl> &files);
};

QString toRaw(DropAction::Results value);
template <> std::optional<DropAction::Results> fromRaw<DropAction::Results>(const QString &raw);
template <> QList<DropAction::Group> allCases<DropAction::Group>();
template <> QList<DropAction::Results> allCases<DropAction::Results>();
