#pragma once

#include "geo/point.h"
#include "geo/rect.h"
#include "ring/ringapp.h"
#include "ring/settingsenums.h"
#include "ringview/chips/windowchip.h"
#include "ringview/looks/ringlook.h"
#include "ringview/ringlayout.h"

#include <QImage>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <limits>
#include <memory>
#include <optional>

// An icon being moved on the open ring, as the controller tracks it; the ring draws the lifted icon and the
// insertion marks from it.
struct IconDrag {
    int from = 0;                     // the slot (or, when fromArc, the chip) the icon was taken from
    bool fromArc = false;             // taken from a chip on the arc rather than from the ring
    std::optional<int> to;            // the slot it would move to
    std::optional<int> insertOnRing;  // insertion position shown on the ring
    std::optional<int> insertOnArc;   // insertion position shown among the arc chips
    geo::Point point;                 // the pointer, view coordinates
    std::optional<int> into;          // the slot of a collection (or folder) it would be dropped into

    // Field by field; a coordinate that is not a number is never equal (plain double comparison).
    bool operator==(const IconDrag &) const = default;
};

// A window's picture by its window number; a null image when there is none.
using ThumbnailSource = std::function<QImage(quint32 windowNumber)>;

// Everything the ring view draws and lays its chips out from, apart from the widget. The pure parts of the
// view (chip placement, the magnified preview, hit tests, the frame) read and write this record, so they can
// be tested without a window. Coordinates: points, y up, origin at the view's bottom-left corner.
struct RingViewState {
    // What the ring shows.
    QList<RingApp> apps;
    RingLayout layout;                  // count 1, icon 52, radius 88, size 268
    geo::Point ringCenter;
    geo::Rect placementBounds;          // where chips must stay; empty: the view's bounds
    geo::Rect bounds;                   // the view's own bounds (kept by the widget)
    std::optional<qint32> frontmostPID;
    LookRef look;                       // the look drawing the ring
    bool dark = true;
    WindowLayout windowLayout = WindowLayout::arc;
    QImage desktopPicture;              // drawn on Desktops chips; null when none
    bool showsThumbnails = false;
    ThumbnailSource thumbnail;          // unset: no picture for any window
    ThumbnailSource smallThumbnail;     // asked first for small boxes when set
    QList<int> windowCounts;
    QList<std::optional<QString>> notificationBadges;
    std::optional<QString> searchText;
    std::optional<IconDrag> iconDrag;
    std::optional<QString> namingText;
    qsizetype namingCaret = -1;         // in namingText's UTF-16 units; -1: after the text
    qsizetype namingAnchor = -1;        // the selection's other end; -1 or the caret: nothing selected
    bool searchFound = true;
    QSet<int> dimmedApps;
    std::optional<int> selectedApp;
    std::optional<int> selectedChip;
    bool reduceMotion = false;
    std::optional<QString> notice;
    double progress = 1;                // appear progress, 0 to 1
    double previewWidth = 280;          // width of the preview of a selected thumbnail, 280 to 640

    // The chips fanned out beside one slot.
    QList<WindowChip> chips;
    std::optional<int> chipsApp;
    bool chipsInOrder = false;
    WindowLayout activeLayout = WindowLayout::column;
    double arcRadius = 0;
    // When the chip selection last changed, in seconds of the view's clock; starts the magnify animation.
    double chipSelectedAt = -std::numeric_limits<double>::infinity();

    // The square of side layout.size around ringCenter.
    geo::Rect ringRect() const { return geo::Rect::centered(ringCenter, {layout.size, layout.size}); }
    // The placement bounds B: placementBounds, or the view's bounds when that is empty.
    geo::Rect placementArea() const { return placementBounds.isEmpty() ? bounds : placementBounds; }
    // The ring's outer edge, R_out.
    double outerEdge() const { return layout.radius + layout.iconSize / 2 + 12; }
};
