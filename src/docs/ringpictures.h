#pragma once

#include "docs/stagedcast.h"
#include "ring/ringitem.h"
#include "ring/settingsenums.h"
#include "ringview/chips/windowchip.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class RingView;

namespace DocsShots {

// The thirty ring pictures (fifteen states, dark then light) as JPEG files into the existing `dir`.
// False when one could not be written.
bool renderRings(const QString &dir);
// Pictures side by side on the generated desktop with a label under each; null (and a message) for no
// pictures or a label count that differs.
QImage strip(const QList<QImage> &images, const QStringList &labels, bool dark);

} // namespace DocsShots

// The ring pictures of the documentation: which pictures there are, in order, with the content each shows
// and how it sets the ring up; renderRings draws and saves them.
namespace DocsShots::RingPictures {

struct Picture {
    QString name; // the file name's prefix, ending in a dash; the appearance word follows
    Staged staged;
    std::function<void(RingView &)> setUp;
};

// The fourteen pictures of one appearance before the looks strip, in order (thirteen when an action group
// has no slot).
QList<Picture> pictures(const Staged &staged, bool dark);

// One ring of the looks strip: a style, the background it is made with and the slot shown selected.
struct LookRow {
    RingStyle style;
    RingBackground background;
    int selected;
};
const QList<LookRow> &looks();

// The sample items: a website (its icon absent, or empty as a collection member holds it), a shortcut, and
// the "Design" collection of Notes, the website, the shortcut and the document viewer.
QString sampleSiteName();
RingItem sampleWebsite(bool emptyIcon);
RingItem sampleShortcut();
RingItem designCollection();

// The derived content: the two items, or the collection, inserted before the Downloads slot; the first
// nine slots, the overflow slot (its index in `overflowSlot`) and the last two; one slot per action group
// appended.
Staged withItems(const Staged &staged);
Staged withCollection(const Staged &staged);
Staged withOverflow(const Staged &staged, int *overflowSlot);
Staged withActions(const Staged &staged, bool dark);

std::optional<int> slotNamed(const QList<RingApp> &apps, const QString &name);
// A collection's members as chips: apps as app chips, the rest as item chips.
QList<WindowChip> collectionChips(const RingItem &collection);
// A folder's entries by name (code-point order, stable) as file chips, then the chip that opens the folder.
QList<WindowChip> folderChips(const QString &folder);

} // namespace DocsShots::RingPictures
