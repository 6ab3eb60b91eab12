/*
 * Draws the ring off screen and saves it as a PNG. render() gathers the apps and their windows,
 * configures a RingView as the settings ask, picks the slot whose chips are fanned out, and hands
 * the view to picture(), which paints it into an image. The list of apps must be final, with any
 * added Desktops item, before windows, layout and counts are worked out, because they all go by
 * slot index.
 */
#include "app/snapshot.h"

#include "app/logging.h"
#include "controller/ringfilling.h"
#include "platform/registry.h"
#include "platform/screengeometry.h"
#include "platform/workspace.h"
#include "ring/appsource.h"
#include "ring/ringitem.h"
#include "ring/settings.h"
#include "ringview/canvas/draw.h"
#include "ringview/canvas/paintercanvas.h"
#include "ringview/chips/windowchip.h"
#include "ringview/looks/lookfactory.h"
#include "ringview/ringview.h"
#include "system/desktops.h"
#include "system/windowsource.h"

#include <QColorSpace>
#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <cstdio>

namespace Snapshot {

namespace {

std::optional<int> desktopsSlot(const QList<RingApp> &apps)
{
    // An entry whose item() is null is passed over; the first Desktops item found wins.
    for (int i = 0; i < apps.size(); ++i)
        if (const RingItem *item = apps[i].item(); item && item->kind == RingItem::Kind::desktops)
            return i;
    return std::nullopt;
}

// The selection the snapshot shows among n chips: the second when there are two or more.
std::optional<int> shownChip(qsizetype n)
{
    // The result is an index from 0: five chips give 1, one chip gives 0, and no chips give no
    // selection.
    if (n >= 2)
        return 1;
    if (n == 1)
        return 0;
    return std::nullopt;
}

QScreen *screenUnderPointer()
{
    const QPoint at = QCursor::pos();
    for (QScreen *screen : QGuiApplication::screens())
        if (screen->geometry().contains(at))
            return screen;
    // Reached when the pointer lies on no screen, for instance in a gap between screens of
    // different sizes. Callers must handle null.
    return nullptr;
}

} // namespace

QImage picture(const RingView &view, double scale)
{
    const RingViewState &s = view.state();
    const double w = s.bounds.width(), h = s.bounds.height();
    // The pixel size is cut to whole numbers: 900.5 points at scale 1 give 900 pixels, at scale 2
    // they give 1801. An empty size yields a null image, which is returned before a painter is
    // opened on it.
    QImage image(int(w * scale), int(h * scale), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.setColorSpace(QColorSpace::SRgb);
    // With the ratio set, the painter works in points, so the drawing below needs no scaling of
    // its own.
    image.setDevicePixelRatio(scale);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    {
        PainterCanvas canvas(painter, h);
        canvas.fill(Draw::roundedRect(s.bounds, 0), Draw::white(0.32));
        canvas.fill(Draw::circle(s.ringCenter, s.layout.outerRadius()), Draw::white(0.12));
        view.drawFrame(canvas);
    }
    return image;
}

bool render(const QString &path, std::optional<int> expanding, bool desktops, std::optional<WindowLayout> forced)
{
    // Must come before the first setting is read, so that values never stored have their defaults.
    Settings::registerDefaults();

    QList<RingApp> apps;
    // Without a workspace (no desktop session to read) the ring is empty rather than the process ending.
    if (platform::serviceIfInstalled<platform::Workspace>())
        for (RingApp &app : AppSource::ringApps(Settings::appSet() == AppSet::dockAndOpen))
            apps.append(std::move(app));

    std::optional<int> desktopsAt;
    if (desktops) {
        desktopsAt = desktopsSlot(apps);
        if (!desktopsAt) {
            // With eight apps the item goes to index 3, the fourth place; with two it goes to
            // index 2, the end.
            desktopsAt = int(std::min<qsizetype>(apps.size(), 3));
            apps.insert(*desktopsAt, RingApp::fromItem(RingItem::desktops()));
        }
    }

    // Read once, so that the window load, the chips and the printed line agree.
    const bool trusted = WindowSource::isTrusted();
    const RingFilling::WindowLoad load = RingFilling::loadWindows(RingFilling::pids(apps), trusted);

    const RingLayout layout(int(apps.size()), scale(Settings::iconSize()));
    RingView view;
    // The margins leave 320 points on the left and right of the ring and 180 above and below. The
    // widget needs whole numbers, so its size is rounded up, while the bounds keep the fraction: a
    // layout of 400.5 gives a widget 1041 wide and bounds of 1040.5.
    view.resize(int(std::ceil(layout.size + 640)), int(std::ceil(layout.size + 360)));
    const geo::Rect bounds{0, 0, layout.size + 640, layout.size + 360};
    view.setLook(LookRef(std::shared_ptr<const RingLook>(Settings::currentLook(true))));
    view.setLayout(layout);
    view.setRingCenter(bounds.center());
    view.setPlacementBounds(bounds.insetBy(10, 10));
    RingFilling::ViewSettings settings;
    settings.windowLayout = forced ? *forced : Settings::windowLayout();
    if (auto *workspace = platform::serviceIfInstalled<platform::Workspace>())
        if (const auto app = workspace->frontmostApplication())
            settings.frontmostPID = app->pid;
    RingFilling::present(view, apps, settings);
    const QList<int> slotCounts = RingFilling::slotCounts(apps, load.counts);
    view.setWindowCounts(slotCounts);

    QString name = QStringLiteral("none");
    auto chipsOf = [&](int slot) { return RingFilling::windowChips(apps[slot], load, trusted); };

    if (desktops) {
        // Without a screen the tiles are built with no current display and the view gets no
        // desktop picture.
        QScreen *screen = screenUnderPointer();
        const QList<Desktops::Tile> tiles =
            Desktops::tiles(Desktops::displays(), screen ? Desktops::displayID(screen) : std::nullopt, Desktops::appsBySpace());
        if (screen)
            view.setDesktopPicture(Desktops::picture(screen).value_or(QImage()));
        QList<WindowChip> chips;
        for (const Desktops::Tile &tile : tiles)
            chips.append(WindowChip(WindowChip::Kind(tile)));
        view.showChips(chips, *desktopsAt, true);
        view.setSelectedChip(shownChip(chips.size()));
        view.setSelectedApp(*desktopsAt);
        // Here the requested slot only supplies the name for the printed line; the chips shown are
        // those of the Desktops item.
        if (expanding && *expanding >= 0 && *expanding < apps.size())
            name = apps[*expanding].name;
    } else {
        std::optional<int> slot = expanding;
        if (!slot) {
            // Starting at -1 lets a slot with a count of 0 win if it has chips. The strict
            // comparison keeps the earlier slot on a tie: counts 2, 5, 5 choose slot 1.
            int most = -1;
            for (int i = 0; i < apps.size(); ++i) {
                const auto chips = chipsOf(i);
                if (chips && !chips->isEmpty() && slotCounts[i] > most) {
                    most = slotCounts[i];
                    slot = i;
                }
            }
        }
        // A slot outside the ring names nothing and highlights nothing; the ring is drawn as it is.
        if (slot && (*slot < 0 || *slot >= apps.size()))
            slot.reset();
        if (!slot) {
            view.setSelectedApp(apps.size() >= 2 ? 1 : 0);
        } else {
            // A requested slot may have no chips; it is still highlighted and named.
            const auto chips = chipsOf(*slot);
            if (chips && !chips->isEmpty()) {
                view.showChips(*chips, *slot, false);
                view.setSelectedChip(shownChip(chips->size()));
            }
            view.setSelectedApp(*slot);
            name = apps[*slot].name;
        }
    }

    const QScreen *screen = QGuiApplication::primaryScreen();
    // This local hides the scale() function called for the layout above, so it can't be declared
    // before that call.
    const double scale = screen ? screen->devicePixelRatio() : 1;
    const QImage image = picture(view, scale);
    if (image.isNull()) {
        qCWarning(lcApp) << "snapshot: no picture of" << view.size() << "points";
        std::fprintf(stderr, "no picture could be drawn\n");
        return false;
    }
    // A failed save still prints the summary line and returns false; a null image returns earlier,
    // without that line.
    const bool written = image.save(path, "PNG");
    if (!written) {
        qCWarning(lcApp) << "snapshot not written:" << path;
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
    }
    std::printf("Accessibility: %s; expanded app: %s\n", trusted ? "allowed" : "not allowed", qPrintable(name));
    std::fflush(stdout);
    return written;
}

} // namespace Snapshot
