/*
 * Builds the documentation's ring pictures and writes them once per appearance. For each
 * appearance renderRings stages the cast, and pictures turns it into a list of entries, each with
 * its content and a function that puts the view into the wanted state; scene runs that function on
 * drawing and save writes the result. The looks strip follows separately, from one scene per row
 * of looks joined by strip. Slot and chip numbers are tied to the order of the staged lists, so
 * the functions that insert slots also define which indexes the set-up functions may use.
 */
#include "docs/ringpictures.h"

#include "docs/docspaint.h"
#include "docs/logging.h"
#include "docs/sampleactions.h"
#include "docs/scenerender.h"
#include "ring/localization.h"
#include "ringview/canvas/draw.h"
#include "ringview/canvas/paintercanvas.h"
#include "ringview/looks/lookfactory.h"
#include "ringview/ringview.h"

#include <QDir>
#include <QPainter>

#include <algorithm>
#include <cstdio>

namespace DocsShots {

namespace {

LookRef glassLook(bool dark)
{
    return LookRef(makeLook(RingStyle::glass, RingBackground::none, dark));
}

// Leaves the view with only its layout options set when `app` is outside the staged slots. A slot
// without a process gets no chips but is still selected.
void showWindows(RingView &view, const Staged &staged, int app, WindowLayout layout, bool thumbnails, int chip)
{
    view.setWindowLayout(layout);
    view.setShowsThumbnails(thumbnails);
    view.setPreviewWidth(360);
    if (app < 0 || app >= staged.apps.size())
        return;
    if (const std::optional<qint32> pid = staged.apps[app].pid())
        if (const auto chips = WindowChip::chips(*pid, staged.windows, staged.counts(), true))
            view.showChips(*chips, app, false);
    // Selecting comes after showChips, so that `chip` counts in the list just handed over.
    view.setSelectedApp(app);
    view.setSelectedChip(chip);
}

} // namespace

namespace RingPictures {

RingItem sampleWebsite(bool emptyIcon)
{
    RingItem item;
    item.kind = RingItem::Kind::website;
    item.name = sampleSiteName();
    item.value = QStringLiteral("https://tidepool.news");
    if (emptyIcon)
        item.icon = QString();
    return item;
}

RingItem sampleShortcut()
{
    RingItem item;
    item.kind = RingItem::Kind::shortcut;
    item.name = QStringLiteral("Resize Images");
    item.value = QStringLiteral("Resize Images");
    return item;
}

RingItem designCollection()
{
    RingItem design = RingItem::collection(QStringLiteral("Design"));
    // The members are taken by position, so reordering cast() or overflow() changes what the
    // collection holds. value() gives a default entry when a list is too short, which leaves an
    // empty path instead of reading past the end.
    const QString notes = cast().value(3).path;
    const QString viewer = overflow().value(0).path;
    // The order matters to the pictures: the website at index 1 is the chip selected in
    // "collection-" and the one dragged in "arrange-collection-".
    design.members = std::vector<RingItem>{RingItem::app(QUrl::fromLocalFile(notes)), sampleWebsite(true), sampleShortcut(),
                                           RingItem::app(QUrl::fromLocalFile(viewer))};
    return design;
}

Staged withItems(const Staged &staged)
{
    Staged out = staged;
    // The upper limit is the size, not the last index, because inserting at the end is allowed.
    // With Downloads at 10, the website goes to 10, the shortcut to 11, and Downloads moves to 12,
    // which the new downloadsIndex records.
    const int at = std::clamp(staged.downloadsIndex, 0, int(out.apps.size()));
    out.apps.insert(at, RingApp::fromItem(sampleWebsite(false)));
    out.apps.insert(at + 1, RingApp::fromItem(sampleShortcut()));
    out.downloadsIndex = staged.downloadsIndex + 2;
    return out;
}

Staged withCollection(const Staged &staged)
{
    Staged out = staged;
    const int at = std::clamp(staged.downloadsIndex, 0, int(out.apps.size()));
    out.apps.insert(at, RingApp::fromItem(designCollection()));
    out.downloadsIndex = staged.downloadsIndex + 1;
    return out;
}

Staged withOverflow(const Staged &staged, int *overflowSlot)
{
    Staged out = staged;
    const QList<RingApp> &apps = staged.apps;
    // Twelve slots give 0 to 8, the overflow slot at 9, then the old 10 and 11. The two ranges
    // stay apart only from eleven slots up; with ten, the old slot 8 would appear on both sides.
    QList<RingApp> kept = apps.mid(0, std::min<qsizetype>(9, apps.size()));
    if (overflowSlot)
        *overflowSlot = int(kept.size());
    kept.append(RingApp::more(int(overflow().size())));
    // With fewer than two slots the start of mid would be negative, so the whole list is taken
    // instead.
    kept += apps.size() < 2 ? apps : apps.mid(apps.size() - 2);
    out.apps = kept;
    return out;
}

Staged withActions(const Staged &staged, bool dark)
{
    Staged out = staged;
    // The group slots go at the end, so the indexes of the staged slots, downloadsIndex among
    // them, stay valid.
    for (DropAction::Group group : SampleActions::groups())
        out.apps.append(SampleActions::slot(group, dark));
    return out;
}

// The first match wins when names repeat. Callers hand the result straight to setSelectedApp, so a
// missing name passes no selection instead of a wrong slot.
std::optional<int> slotNamed(const QList<RingApp> &apps, const QString &name)
{
    for (int i = 0; i < apps.size(); ++i)
        if (apps[i].name == name)
            return i;
    return std::nullopt;
}

QList<WindowChip> collectionChips(const RingItem &collection)
{
    QList<WindowChip> chips;
    // An absent member list counts as an empty one and gives no chips. The chips keep the member
    // order, so a chip's index is also its member's index.
    for (const RingItem &member : collection.members.value_or(std::vector<RingItem>{})) {
        if (member.kind == RingItem::Kind::app)
            chips.append(WindowChip(RingApp::staged(QUrl::fromLocalFile(member.value), std::nullopt)));
        else
            chips.append(WindowChip(member));
    }
    return chips;
}

QList<WindowChip> folderChips(const QString &folder)
{
    // The listing takes in hidden and system entries but not "." and "..". It is left unsorted
    // because the sort below sets the order, independent of locale: "Zebra" comes before "apple".
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                               QDir::Unsorted);
    // Plain code-point order; equal names keep their listing order.
    std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) { return a < b; });
    QList<WindowChip> chips;
    for (const QString &name : names)
        chips.append(WindowChip(WindowChip::File{QUrl::fromLocalFile(QDir(folder).filePath(name))}));
    // Added after sorting so that it stays last; for an empty or unreadable folder it is the only
    // chip.
    chips.append(WindowChip(WindowChip::Reveal{QUrl::fromLocalFile(folder)}));
    return chips;
}

QList<Picture> pictures(const Staged &staged, bool dark)
{
    using L = WindowLayout;
    // The set-up functions run after this function has returned, when the pictures are drawn. They
    // therefore capture slots, items and staged content by value; a reference to a local such as
    // `design` would dangle.
    QList<Picture> list;
    const Staged items = withItems(staged);
    const Staged collection = withCollection(staged);
    int moreSlot = 0;
    const Staged more = withOverflow(staged, &moreSlot);
    const Staged actions = withActions(staged, dark);
    // Gives the same index at which withCollection inserted: that list is one longer than the
    // staged one, so its size less one equals the limit used there.
    const int collectionSlot = std::clamp(staged.downloadsIndex, 0, int(collection.apps.size()) - 1);
    const RingItem design = designCollection();

    list.append({QStringLiteral("ring-"), staged, [](RingView &v) { v.setSelectedApp(1); }});
    list.append({QStringLiteral("badges-"), staged, [](RingView &v) {
                     const QList<RingApp> &apps = v.state().apps;
                     // One entry for each slot, in slot order, with nullopt where there is no
                     // badge; leaving those out would shift later badges onto the wrong apps.
                     QList<std::optional<QString>> shown;
                     for (const RingApp &app : apps)
                         shown.append(badges().contains(app.name) ? std::optional(badges().value(app.name)) : std::nullopt);
                     v.setNotificationBadges(shown);
                     v.setSelectedApp(slotNamed(apps, QStringLiteral("Mail")));
                 }});
    list.append({QStringLiteral("items-"), items,
                 [](RingView &v) { v.setSelectedApp(slotNamed(v.state().apps, sampleSiteName())); }});
    list.append({QStringLiteral("arrange-"), items, [](RingView &v) {
                     const RingViewState &s = v.state();
                     const std::optional<int> i = slotNamed(s.apps, sampleSiteName());
                     if (!i)
                         return;
                     // The drag points two slots back: a slot before the third has none to point at.
                     if (*i < 2) {
                         qCWarning(lcDocs) << "the website item sits at slot" << *i << "; no drag is shown";
                         return;
                     }
                     IconDrag drag;
                     drag.from = *i;
                     drag.to = *i - 2;
                     // The weights put the pointer a fifth of the way from the target slot towards
                     // the next: slots at 30° and 60° give 36°. With the 8 added to the radius,
                     // the dragged icon does not sit exactly on the target slot.
                     const double angle = (4 * s.layout.angle(*i - 2) + s.layout.angle(*i - 1)) / 5;
                     drag.point = Draw::at(s.ringCenter, angle, s.layout.radius + 8);
                     v.setIconDrag(drag);
                 }});
    list.append({QStringLiteral("collection-"), collection, [collectionSlot, design](RingView &v) {
                     v.setWindowLayout(L::arc);
                     v.showChips(collectionChips(design), collectionSlot, true);
                     v.setSelectedApp(collectionSlot);
                     v.setSelectedChip(1);
                 }});
    list.append({QStringLiteral("arrange-collection-"), collection, [collectionSlot, design](RingView &v) {
                     v.setWindowLayout(L::arc);
                     v.showChips(collectionChips(design), collectionSlot, true);
                     const RingViewState &s = v.state();
                     IconDrag drag;
                     drag.from = 1;
                     drag.fromArc = true;
                     drag.insertOnRing = collectionSlot;
                     const double step = s.layout.step();
                     // The pointer ends 0.38 of a step past the collection's slot, just short of
                     // the midpoint to the next one: 11.4° for a step of 30°. Three quarters of an
                     // icon size are added to the ring radius, which puts it outside the circle of
                     // icons.
                     drag.point = Draw::at(s.ringCenter, s.layout.angle(collectionSlot) + 0.5 * step - 0.12 * step,
                                           s.layout.iconSize * 0.75 + s.layout.radius);
                     v.setIconDrag(drag);
                     // The leading :: is needed because L names WindowLayout inside this function
                     // and hides the global function.
                     v.setNotice(::L(QStringLiteral("Take out of %@"), design.name));
                 }});
    list.append({QStringLiteral("windows-arc-"), staged,
                 [staged](RingView &v) { showWindows(v, staged, 1, L::arc, true, 1); }});
    list.append({QStringLiteral("windows-arc-icons-"), staged,
                 [staged](RingView &v) { showWindows(v, staged, 1, L::arc, false, 1); }});
    list.append({QStringLiteral("windows-column-"), staged,
                 [staged](RingView &v) { showWindows(v, staged, 1, L::column, true, 1); }});
    list.append({QStringLiteral("windows-column-titles-"), staged,
                 [staged](RingView &v) { showWindows(v, staged, 3, L::column, false, 0); }});
    list.append({QStringLiteral("more-apps-"), more, [moreSlot](RingView &v) {
                     // The chips come from the same overflow() list whose size withOverflow gave
                     // to the overflow slot, so the number and the fan agree.
                     QList<WindowChip> chips;
                     for (const Member &m : overflow())
                         chips.append(WindowChip(RingApp::staged(QUrl::fromLocalFile(m.path), std::nullopt)));
                     v.showChips(chips, moreSlot, false);
                     v.setSelectedApp(moreSlot);
                     v.setSelectedChip(2);
                 }});
    const int downloads = staged.downloadsIndex;
    // A cast without a folder gives an empty string, and the picture then gets an empty chip list.
    // The check below matters because QDir takes an empty path as the current directory.
    const QString folder = staged.folder.value_or(QString());
    list.append({QStringLiteral("folder-"), staged, [downloads, folder](RingView &v) {
                     v.showChips(folder.isEmpty() ? QList<WindowChip>{} : folderChips(folder), downloads, false);
                     v.setSelectedApp(downloads);
                     v.setSelectedChip(1);
                 }});

    // The highlighted chip is named by its action, not its index, since the index depends on what
    // is offered for the sample file.
    const struct {
        DropAction::Group group;
        const char *name;
        DropAction highlighted;
    } rows[] = {{DropAction::Group::convert, "convert-", DropAction::toJPEG},
                {DropAction::Group::tools, "actions-", DropAction::imageCompress}};
    for (const auto &row : rows) {
        QList<DropAction> offered;
        // Filtering keeps the offering order, so a position in `offered` is also the chip's
        // position in the fan.
        for (DropAction a : SampleActions::available())
            if (a.group() == row.group)
                offered.append(a);
        std::optional<int> slot;
        for (int i = 0; i < actions.apps.size() && !slot; ++i)
            if (actions.apps[i].actionGroup() == row.group)
                slot = i;
        // Without a slot there is nothing to fan out from, so the picture is left out and the list
        // is one shorter.
        if (!slot)
            continue;
        std::optional<int> highlighted;
        // indexOf gives -1 for an action that is not offered; `highlighted` then stays empty and
        // no chip is selected.
        if (const qsizetype k = offered.indexOf(row.highlighted); k >= 0)
            highlighted = int(k);
        list.append({QString::fromLatin1(row.name), actions, [offered, slot, highlighted](RingView &v) {
                         v.setWindowLayout(L::arc);
                         v.setSelectedApp(*slot);
                         QList<WindowChip> chips;
                         for (DropAction a : offered)
                             chips.append(SampleActions::chip(a));
                         v.showChips(chips, *slot, true);
                         v.setSelectedChip(highlighted);
                     }});
    }
    return list;
}

const QList<LookRow> &looks()
{
    // The last number of each row is a slot index into the staged cast, so the cast needs at least
    // eleven slots for the row that selects 10.
    static const QList<LookRow> rows{
        {RingStyle::glass, RingBackground::none, 1},
        {RingStyle::vesk, RingBackground::disc, 3},
        {RingStyle::aura, RingBackground::veil, 5},
        {RingStyle::orbit, RingBackground::none, 2},
        {RingStyle::outline, RingBackground::none, 10},
    };
    return rows;
}

QString sampleSiteName()
{
    return QStringLiteral("Tidepool");
}

} // namespace RingPictures

QImage strip(const QList<QImage> &images, const QStringList &labels, bool dark)
{
    // Labels are read by picture index below, so the counts have to match; the empty case would
    // also make the gap count negative.
    if (images.isEmpty() || labels.size() != images.size()) {
        qCWarning(lcDocs) << "looks strip refused:" << images.size() << "pictures," << labels.size() << "labels";
        std::fprintf(stderr, "the looks strip needs at least one picture and one label for each\n");
        return {};
    }
    // Sizes are halved, counting two pixels to a point, with gaps of 8 only between pictures. Two
    // pictures of 800 × 600 pixels give W = 8 + 400 + 400 = 808 and H = 300 + 40 = 340.
    double W = (images.size() - 1) * 8.0, H = 0;
    for (const QImage &image : images) {
        W += image.width() * 0.5;
        H = std::max(H, image.height() * 0.5);
    }
    H += 40;
    QImage out = bitmap({W, H});
    // A painter cannot draw on a null image, so a failed allocation is handed back as it is.
    if (out.isNull())
        return out;
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, W, H), wallpaper({W, H}, dark));
    {
        PainterCanvas canvas(painter, H);
        const QColor ink = Draw::white(dark ? 0.95 : 0.12);
        const QFont font = DocsPaint::font(17, QFont::DemiBold);
        double x = 0;
        for (qsizetype i = 0; i < images.size(); ++i) {
            const double w = images[i].width() * 0.5, h = images[i].height() * 0.5;
            // The 40 added to H is the label band: labels take 10 to 34 of it and pictures start
            // at 40. Each label is centred over its own picture's width, so pictures of different
            // widths keep their labels aligned.
            canvas.image(images[i], {x, 40, w, h}, 1);
            DocsPaint::textIn(canvas, labels[i], {x, 10, w, 24}, font, ink, Qt::AlignHCenter);
            x += w + 8;
        }
    }
    return out;
}

bool renderRings(const QString &dir)
{
    bool allWritten = true;
    for (const bool dark : {true, false}) {
        const QString word = dark ? QStringLiteral("dark") : QStringLiteral("light");
        const Staged staged = stage(dark);
        SceneOptions options;
        options.crop = true;
        for (const RingPictures::Picture &picture : RingPictures::pictures(staged, dark)) {
            const QImage image = scene(picture.staged, glassLook(dark), dark, options, picture.setUp);
            // &= on the right-hand call does not short-circuit as && would: after a failed picture
            // the others are still written, and only the result turns false.
            allWritten &= save(image, dir, picture.name + word, true, 1600);
        }
        QList<QImage> images;
        QStringList labels;
        // Copies the options, so the strip's scenes are cropped as well but have a margin of their
        // own.
        SceneOptions narrow = options;
        narrow.margin = 26;
        for (const RingPictures::LookRow &row : RingPictures::looks()) {
            // Pictures and labels are appended in step, which gives strip the equal counts it
            // insists on.
            images.append(scene(staged, LookRef(makeLook(row.style, row.background, dark)), dark, narrow,
                                [slot = row.selected](RingView &v) { v.setSelectedApp(slot); }));
            labels.append(title(row.style));
        }
        allWritten &= save(strip(images, labels, dark), dir, QStringLiteral("looks-") + word, true, 1600);
    }
    return allWritten;
}

} // namespace DocsShots
