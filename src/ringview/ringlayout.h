#pragma once

// The ring's geometry for a number of slots and the user's icon scale. Points, y running up; angles in
// radians counter-clockwise from the positive x axis, so the top of the ring is π/2 and slot 0 sits there.
struct RingLayout {
    int count = 1;         // number of slots, at least 1
    double iconSize = 52;  // side of one ring icon
    double radius = 88;    // ring centre to the centre of every icon
    double size = 268;     // side of the square, centred on the ring centre, that holds the ring

    // The geometry for `count` slots at icon scale `scale` (0.85, 1.0, 1.2 or 1.4). A count below 1 is
    // laid out by the same formulas and then stored as 1, so the ring always has one slot to point at.
    explicit RingLayout(int count = 1, double scale = 1);

    double outerRadius() const { return radius + iconSize / 2 + 12; }   // outer edge of the ring body
    double holeRadius() const { return radius - iconSize / 2 - 10; }    // edge of the empty centre
    double iconBandRadius() const { return radius - iconSize / 2; }     // inner edge of the icon band
    double step() const;                                                // angle between neighbouring slots

    // Direction of slot i: slot 0 at the top, the following slots clockwise.
    double angle(int i) const;
    // The slot whose direction is nearest to `angle`; any finite angle maps into 0 ..< count.
    int index(double angle) const;

    bool operator==(const RingLayout &) const = default;
};
