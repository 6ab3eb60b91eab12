/*
 * Turns the log of a take into typed samples and camera cues, picks the moments of the launch cut,
 * and works out the camera's rectangle frame by frame. read validates the log and keeps the raw
 * events beside the parsed ones, since launchParts needs their keys and buttons. For a frame,
 * Framing::target finds the cue and pointer position in force, and smooth moves the previous
 * rectangle one step towards that target. The lookups take the events' order as given, so the log
 * must run forward in time. Framing refers to the Log without copying it, so the Log must outlive
 * it.
 */
#include "docs/democamera.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace DemoCamera {

namespace {

std::optional<double> finite(const QJsonValue &v)
{
    if (!v.isDouble() || !std::isfinite(v.toDouble()))
        return std::nullopt;
    return v.toDouble();
}

} // namespace

std::optional<Log> read(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject top = doc.object();
    const QJsonArray screen = top.value(QLatin1String("screen")).toArray();
    const QJsonValue events = top.value(QLatin1String("events"));
    // toArray gives an empty array for a missing or mistyped "screen", so the size test covers
    // those too.
    if (screen.size() < 2 || !events.isArray())
        return std::nullopt;
    const std::optional<double> sw = finite(screen[0]), sh = finite(screen[1]);
    if (!sw || !sh || *sw <= 0 || *sh <= 0)
        return std::nullopt;
    Log log;
    log.sw = *sw;
    log.sh = *sh;
    const QJsonValue dark = top.value(QLatin1String("dark"));
    log.dark = dark.isBool() ? dark.toBool() : true;
    for (const QJsonValue &v : events.toArray()) {
        // An entry that is not an object rejects the whole log, whereas one without a time is only
        // passed over.
        if (!v.isObject())
            return std::nullopt;
        const QJsonObject e = v.toObject();
        const std::optional<double> t = finite(e.value(QLatin1String("t")));
        if (!t)
            continue;
        // Kept before the position is looked at, so key presses without x and y still reach
        // launchParts.
        log.events.append(e);
        const std::optional<double> x = finite(e.value(QLatin1String("x"))), y = finite(e.value(QLatin1String("y")));
        if (x && y)
            log.samples.append({*t, {*x, *y}});
        if (e.value(QLatin1String("camera")).isString()) {
            Shot shot{*t, e.value(QLatin1String("camera")).toString(), 1, std::nullopt};
            // target divides by the zoom, so a missing, zero or negative one leaves it at 1.
            if (const std::optional<double> zoom = finite(e.value(QLatin1String("zoom"))); zoom && *zoom > 0)
                shot.zoom = *zoom;
            const QJsonArray frame = e.value(QLatin1String("frame")).toArray();
            if (frame.size() >= 4) {
                std::optional<double> f[4];
                for (int i = 0; i < 4; ++i)
                    f[i] = finite(frame[i]);
                if (f[0] && f[1] && f[2] && f[3])
                    shot.frame = geo::Rect(*f[0], *f[1], *f[2], *f[3]);
            }
            log.shots.append(shot);
        }
    }
    return log;
}

// Sorts the event times into one list per kind, then applies a rule for each moment. A rule whose
// events are missing adds nothing, and parts may overlap, as they are not merged.
QList<Part> launchParts(const QJsonArray &events)
{
    QList<double> spaces, returns, leftDown, leftUp, rightDown, otherDown, otherUp;
    for (const QJsonValue &v : events) {
        const QJsonObject e = v.toObject();
        const std::optional<double> t = finite(e.value(QLatin1String("t")));
        if (!t)
            continue;
        const bool down = e.value(QLatin1String("down")).toBool();
        // Only presses count, or releasing a key would pass for a second press.
        if (e.contains(QLatin1String("key")) && down) {
            const int key = e.value(QLatin1String("key")).toInt();
            if (key == 49)
                spaces << *t;
            else if (key == 36)
                returns << *t;
        }
        if (e.contains(QLatin1String("type"))) {
            switch (e.value(QLatin1String("type")).toInt()) {
            case 1: leftDown << *t; break;
            case 2: leftUp << *t; break;
            case 3: rightDown << *t; break;
            case 25: otherDown << *t; break;
            case 26: otherUp << *t; break;
            default: break;
            }
        }
    }
    // Strictly later: an event at the very same time does not count.
    const auto firstAfter = [](const QList<double> &list, double after) -> std::optional<double> {
        for (double t : list)
            if (t > after)
                return t;
        return std::nullopt;
    };
    QList<Part> parts;
    const auto add = [&parts](double lower, double upper) {
        // Drops a backwards pair: a middle button pressed at 10 with its first release logged at 5
        // would give 9.7 to 6.1.
        if (upper >= lower)
            parts.append({lower, upper});
    };
    // A first space at 2.0 gives 1.5 to 6.9. The lower bound may fall below zero when the space
    // comes early.
    if (!spaces.isEmpty())
        add(spaces[0] - 0.5, spaces[0] + 4.9);
    // From the second space to the next left click: 10 and 12 give 9.7 to 13.3.
    if (spaces.size() >= 2)
        if (const std::optional<double> c = firstAfter(leftDown, spaces[1]))
            add(spaces[1] - 0.3, *c + 1.3);
    if (!otherDown.isEmpty() && !otherUp.isEmpty())
        add(otherDown[0] - 0.3, otherUp[0] + 1.1);
    // From the first right click to the next return: 20 and 23 give 19.3 to 25.5.
    if (!rightDown.isEmpty())
        if (const std::optional<double> e = firstAfter(returns, rightDown[0]))
            add(rightDown[0] - 0.7, *e + 2.5);
    // Left clicks within four seconds of the right click are passed over. After a right click at
    // 20, a press at 25 and a release at 26 give 24.7 to 27.5.
    if (!rightDown.isEmpty())
        if (const std::optional<double> c = firstAfter(leftDown, rightDown[0] + 4))
            if (const std::optional<double> u = firstAfter(leftUp, *c))
                add(*c - 0.3, *u + 1.5);
    return parts;
}

QString partsLine(const QList<Part> &parts)
{
    QStringList texts;
    for (const Part &p : parts)
        texts << QString::asprintf("%.1f\u2013%.1f", p.lower, p.upper);
    return QStringLiteral("parts: ") + texts.join(QStringLiteral(", "));
}

// The largest rectangle of the film's aspect that the screen holds, centred. A 1600 × 1000 screen
// at 16:9 gives 1600 × 900, with 50 points cut off above and below.
geo::Rect Framing::wide() const
{
    const double h = std::min(m_log.sw / m_a, m_log.sh);
    return geo::Rect::centered({m_log.sw / 2, m_log.sh / 2}, {m_a * h, h});
}

// Takes the height that holds both sides of `r` enlarged `m` times, but never more than wide has.
// For 400 × 300 at 1.25 and 16:9, 375 beats 281, giving about 667 × 375. The result may stick out
// of the screen; smooth clamps it later.
geo::Rect Framing::fit(const geo::Rect &r, double m) const
{
    double h = std::max(r.height() * m, r.width() * m / m_a);
    h = std::min(h, m_log.sh);
    h = std::min(h, m_log.sw / m_a);
    return geo::Rect::centered(r.center(), {m_a * h, h});
}

// The size is limited first, so that a position inside the screen exists; then the rectangle is
// pushed back in. On a screen 1600 wide, a rectangle 800 wide at x 1000 moves to 800.
geo::Rect Framing::clamp(const geo::Rect &r) const
{
    const double w = std::min(r.width(), m_log.sw);
    const double h = std::min(r.height(), m_log.sh);
    const double x = std::min(std::max(r.minX(), 0.0), m_log.sw - w);
    const double y = std::min(std::max(r.minY(), 0.0), m_log.sh - h);
    return {x, y, w, h};
}

// The last sample at or before `t`, without interpolation. Times before the first sample use the
// first, and a log without samples gives the screen's centre.
geo::Point Framing::pointerAt(double t) const
{
    const QList<Sample> &s = m_log.samples;
    if (s.isEmpty())
        return {m_log.sw / 2, m_log.sh / 2};
    if (t < s.first().t)
        return s.first().p;
    geo::Point p = s.first().p;
    for (const Sample &sample : s) {
        if (sample.t > t)
            break;
        p = sample.p;
    }
    return p;
}

geo::Rect Framing::target(double t) const
{
    const Shot *shot = nullptr;
    // Searched from the end for the latest cue. Each takes effect a quarter of a second early: one
    // at 10.0 already holds at 9.75.
    for (qsizetype i = m_log.shots.size() - 1; i >= 0 && !shot; --i)
        if (m_log.shots[i].t <= t + 0.25)
            shot = &m_log.shots[i];
    if (!shot)
        return wide();
    // Looks 0.15 s ahead of the pointer, which offsets some of the lag from smoothing. A zoom of 2
    // on a screen 1000 high frames 500 points of height.
    if (shot->mode == QLatin1String("follow"))
        return geo::Rect::centered(pointerAt(t + 0.15), {m_a * m_log.sh / shot->zoom, m_log.sh / shot->zoom});
    if (shot->mode == QLatin1String("settings") && shot->frame)
        return fit(*shot->frame, 1.25);
    // Also reached by a "settings" cue without a usable frame.
    return wide();
}

geo::Rect Framing::smooth(const geo::Rect &camera, const geo::Rect &target) const
{
    // 1 − e^(−2/60) and 1 − e^(−3.125/60): time constants of 0.5 s and 0.32 s at 60 frames a second.
    constexpr double sizeRate = 0.0327838995179941;
    constexpr double moveRate = 0.0507502405998248;
    // Only the width is eased; the height follows from it, which holds the film's aspect during a
    // zoom. From 1600 towards 800 the first frame gives about 1573.8. Call it once per frame,
    // since the rates are per step.
    const double w = camera.width() + (target.width() - camera.width()) * sizeRate;
    const geo::Point c = camera.center() + (target.center() - camera.center()) * moveRate;
    return clamp(geo::Rect::centered(c, {w, w / m_a}));
}

} // namespace DemoCamera
