#pragma once

#include "geo/rect.h"

#include <QJsonArray>
#include <QList>
#include <QString>

#include <optional>

// The editor's reading of a take and its virtual camera: the pointer samples and camera cues of log.json,
// the framing each cue asks for, and the smoothing that glides from one framing to the next. Rectangles
// are in points of the recorded screen, origin at its top-left corner, y downwards.
namespace DemoCamera {

struct Sample {
    double t;
    geo::Point p;
};
struct Shot {
    double t;
    QString mode; // "wide", "follow", "settings"; anything else frames like "wide"
    double zoom = 1;
    std::optional<geo::Rect> frame;
};
struct Log {
    double sw = 0, sh = 0;
    bool dark = true;
    QList<Sample> samples;
    QList<Shot> shots;
    QJsonArray events;
};

// log.json read: none when it is not JSON or lacks "screen" (two positive finite numbers) or "events" (an
// array of objects). Events without a finite "t" are skipped; values that are not finite are refused; a
// "frame" of fewer than four finite numbers counts as none.
std::optional<Log> read(const QByteArray &json);

// A closed interval of seconds of the launch cut.
struct Part {
    double lower, upper;
    bool contains(double t) const { return t >= lower && t <= upper; }
};
// The moments of the launch cut, in the order of their rules; a part whose upper bound would be below
// its lower bound is left out.
QList<Part> launchParts(const QJsonArray &events);
// "parts: 1.5–6.9, …"
QString partsLine(const QList<Part> &parts);

// The framing for film aspect `aspect` (width / height) at time t, and the smoothing of one frame.
class Framing {
public:
    Framing(const Log &log, double aspect) : m_log(log), m_a(aspect) {}
    geo::Rect wide() const;
    geo::Rect fit(const geo::Rect &r, double margin) const;
    geo::Rect clamp(const geo::Rect &r) const;
    geo::Point pointerAt(double t) const;
    geo::Rect target(double t) const;
    // One frame's move of the camera towards `target`: its width with a time constant of 0.5 s, its centre
    // with one of 0.32 s, at 60 frames a second; kept inside the screen.
    geo::Rect smooth(const geo::Rect &camera, const geo::Rect &target) const;

private:
    const Log &m_log;
    double m_a;
};

} // namespace DemoCamera
