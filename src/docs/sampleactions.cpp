/*
 * Puts one fixed sample file through the program's own drop rules, so the pictures show the
 * actions and groups that Availability gives for it, not a hand-written list.
 */
#include "docs/sampleactions.h"

#include "drop/actiontiles.h"
#include "drop/availability.h"

#include <QIcon>
#include <QPixmap>

namespace SampleActions {

QList<QUrl> files()
{
    return {QUrl::fromLocalFile(QStringLiteral("/tmp/Harbour at dusk.heic"))};
}

QList<DropAction> available()
{
    return Availability::available(files());
}

QList<DropAction::Group> groups()
{
    return Availability::groups(files());
}

RingApp slot(DropAction::Group group, bool dark)
{
    return RingApp::actions(group, ActionTiles::groupIcon(group, dark, files()));
}

WindowChip chip(DropAction action)
{
    // The tile is drawn when the function is called, so one chip serves both appearances.
    return WindowChip(WindowChip::Action{action.rawValue(), action.title(), [action](bool dark) {
                                             return QIcon(QPixmap::fromImage(ActionTiles::icon(action, dark, 256)));
                                         }});
}

} // namespace SampleActions
