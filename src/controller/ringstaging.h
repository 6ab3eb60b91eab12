#pragma once

#include "geo/point.h"

#include <QString>

#include <optional>

class RingCore;

// Where things are on the open ring, in screen points, for scripted demos and start options that drive the
// real ring: read-only answers from the state record and the chips on screen.
class RingStaging final {
public:
    explicit RingStaging(const RingCore &core) : m_core(core) {}

    // The centre of the first ring icon named exactly `name`; none while hidden or when no icon has it.
    std::optional<geo::Point> itemPoint(const QString &name) const;
    // The centre of the first chip on screen whose title equals or begins with `text`.
    std::optional<geo::Point> chipPoint(const QString &text) const;
    struct Ring {
        geo::Point center;
        double radius = 0;
    };
    // The ring's centre and outer radius; none while hidden.
    std::optional<Ring> ring() const;

private:
    const RingCore &m_core;
};
