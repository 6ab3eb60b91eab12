#pragma once

#include "geo/point.h"
#include "ring/ringapp.h"
#include "ringview/looks/glassshapes.h"
#include "ringview/ringlayout.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

// A snapshot of what the ring shows, handed to every drawing call of a look during one redraw.
struct RingScene {
    geo::Point center;                    // ring centre, view coordinates
    RingLayout layout;
    bool dark = true;
    QList<RingApp> apps;                  // the slots' entries, in slot order
    std::optional<int> selectedApp;       // index into apps
    std::optional<qint32> frontmostPID;
    std::optional<QString> windowTitle;   // the selected chip's title: the label's second line
    double arcRadius = 0;                 // the circle the arc chips sit on
    std::optional<QString> pickedName;    // replaces the selected app's name in the label
    std::shared_ptr<GlassShapes> glass;   // present only while the liquid-glass backdrop is up

    // The picked name, else the selected app's name when the index is in range.
    std::optional<QString> selectedName() const;
    // Centre of slot i's icon.
    geo::Point iconCenter(int i) const;
    // The widest a pill (round ends) `height` tall, centred on the ring's centre line at `midY` (view
    // coordinates, y up), may be and stay 4 points clear of every icon beside it; never more than the ring
    // is wide. An icon straight above or below the centre does not count: no width keeps clear of it.
    double clearWidth(double midY, double height) const;
};
