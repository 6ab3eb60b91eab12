#pragma once

#include "geo/point.h"
#include "geo/rect.h"
#include "ring/ringapp.h"
#include "ringview/ringviewstate.h"

#include <QImage>
#include <QList>
#include <QPointF>
#include <QSize>

#include <optional>

// One frame of the launch film, drawn from a plan that holds everything the frame shows, so that frames
// can be drawn on any thread while the script moves on: the scenes (shared pictures), the rings' states as
// they were at the frame's time, the pointer, the camera and the end card.
namespace FilmFrame {

// A desktop scene and its blurred picture (for the rings' backdrops).
struct Scene {
    QImage picture;
    QImage blurred;
};

// What every frame shares.
struct Constants {
    QSize size;              // the output frame in pixels
    QImage arrow;            // the pointer picture and its tip in points from its top-left corner
    QPointF hotSpot;
};

struct Ring {
    RingViewState state;
    double progress = 1;
};

struct Plan {
    double t = 0;
    Scene current;
    std::optional<Scene> previous; // the scene the current one fades in over, at opacity `fade`
    QImage previousSeen;           // or that scene as the camera sees it (`seen`)
    double fade = 1;
    QList<Ring> rings;
    geo::Point pointer;
    geo::Rect shot;                // the camera's canvas rectangle
    double endCard = 0;            // the end card's opacity
    QImage endCardPicture;         // drawn at that opacity when it is above 0 (made for the film's last seconds)
};

// Where the camera's shot lies on the canvas: the shot moved inside the canvas, and the output's pixels per
// point. The canvas point (x, y) lands at ((x − left) × s, (top − y) × s) of the frame.
struct Camera {
    double left, bottom, scale;
};
Camera camera(const geo::Rect &shot, QSize frame);

// The frame drawn into `out`: the scenes through the camera, each ring over its backdrop, the pointer, then
// the end card over the whole frame; ARGB32 premultiplied, opaque. A picture of the frame's size and format
// is drawn over as it is (the film's few frame pictures go round), any other is replaced by a new one.
void draw(const Constants &constants, const Plan &plan, QImage &out);
// A scene's picture seen through the camera on black, as `draw` lays it down: a picture of the frame's size.
QImage seen(const Constants &constants, const QImage &picture, const geo::Rect &shot);

} // namespace FilmFrame
